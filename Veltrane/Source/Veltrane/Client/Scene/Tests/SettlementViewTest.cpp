/*
 * Draws the cities and their name labels of a small generated world on black and judges them by
 * counting lit or coloured pixels around projected positions. Meshes are looked up by territory
 * ID, with null for a territory without a settlement, while labels exist only for settlements that
 * have a usable name. A test changes the territories, rebuilds or reloads the views, points the
 * camera and then draws, in that order. Some tests send the territories through the serializer
 * with altered bytes, which replaces the Territory objects, so they carry IDs across that step.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Scene/OrthographicCamera.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Scene/TextEntity.h"
#include "Nuvra/Video/ShaderManager.h"
#include "TerrainFixture.h"
#include "Veltrane/Client/Scene/CityMesh.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/SettlementNameView.h"
#include "Veltrane/Client/Scene/SettlementView.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

constexpr int SETTLEMENT_WINDOW_WIDTH = 1024;
constexpr int SETTLEMENT_WINDOW_HEIGHT = 768;

// A small tolerance above pure black, so that the cleared background counts as dark even if its
// pixels are slightly off zero.
bool isDark(const Pixel& pixel) { return pixel.red < 8 && pixel.green < 8 && pixel.blue < 8; }

// Counts within the part of the box that lies inside the image. A box from x = -20 with a width of
// 80 is cut to columns 0 to 59, and one wholly outside gives 0.
long countLit(const ScreenImage& image, int x, int y, int width, int height) {
    long lit = 0;
    for (int row = std::max(y, 0); row < std::min(y + height, image.getHeight()); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + width, image.getWidth()); ++column) {
            lit += isDark(image.at(column, row)) ? 0 : 1;
        }
    }
    return lit;
}

// The cities and their names of the generated world under the world scene's
// camera, culling and light, each view drawn alone on black.
class SettlementViewTest : public TerrainFixture {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        TerrainFixture::SetUp();
        installSplashPictures();
        // The label test compares a name's colour with the owner's getColor(false), so this
        // setting is fixed and not left to a default.
        Singleton<nuvra::core::StringManager>::getInstance().set("gAllianceColors", false);
    }
    std::string windowMode() const override { return "1024x768x0"; }

    static WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }
    static World& world() { return Singleton<World>::getInstance(); }
    static SettlementView& cities() { return *scene().getSettlementView(); }
    static SettlementNameView& names() { return *scene().getSettlementNameView(); }

    ScreenImage drawCities() {
        // Makes the scene's camera current while the cities are drawn, as the view is rendered
        // here without the scene's own render around it.
        const nuvra::scene::ScopedCamera filming(scene().getCamera());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The meshes need the depth test to hide their far sides; it is switched off again so that
        // it does not leak into later draws.
        glEnable(GL_DEPTH_TEST);
        cities().render();
        glDisable(GL_DEPTH_TEST);
        return readPixels();
    }
    ScreenImage drawNames() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // No camera is set here: the names view has to bring its own and put the previous one
        // back, which the label test checks.
        names().render();
        return readPixels();
    }
    static Vector projected(const Vector& point) { return scene().getViewFrustum()->project(point); }
    // The margins keep a whole name frame inside the window: half of it is 64 wide and 8 high, so
    // an anchor at x = 80 puts the left side at 16.
    static bool onScreen(const Vector& point) {
        return point.getX() >= 80 && point.getX() < SETTLEMENT_WINDOW_WIDTH - 80 && point.getY() >= 20 &&
               point.getY() < SETTLEMENT_WINDOW_HEIGHT - 20;
    }
    static bool isVisible(const Territory& territory) {
        return Singleton<CullCalculator>::getInstance().isVisible(territory.getID());
    }
    // Two neighbouring land territories near the world's middle.
    static std::pair<Territory*, Territory*> neighbouringLand() {
        for (Territory* territory : world().getTerritories()) {
            const Vector& grid = territory->getPosition();
            // Skips water, which is terrain 0, and columns and rows near the map's border. With
            // columns 2 to 7 allowed, the right neighbour is in column 8 at most.
            if (territory->getTerrain() == 0 || grid.getY() < 3 || grid.getX() < 2 || grid.getX() > 7) {
                continue;
            }
            // A negative index means that there is no such territory, so it is tested before it is
            // used on the list.
            const int right = world().getTerritoryIndexAt(grid + Vector(1, 0, 0));
            if (right >= 0 && world().getTerritories()[right]->getTerrain() != 0) {
                return {territory, world().getTerritories()[right]};
            }
        }
        ADD_FAILURE() << "no two neighbouring land territories";
        // Callers must check the first pointer before going on, because the failure above does not
        // end the test.
        return {nullptr, nullptr};
    }
    static void setOnlySettlements(const std::vector<Territory*>& settled, unsigned int settlement) {
        // Settlements from the generated world are removed first, so that later counts cover only
        // the ones set here.
        for (Territory* territory : world().getTerritories()) {
            territory->setSettlement(0);
        }
        for (Territory* territory : settled) {
            territory->setSettlement(settlement);
        }
    }
    // The same world again through the territories' packet, with the record
    // of the territory changed as a game server might send it.
    static void receiveTerritoriesWithRecordBytes(const Territory& changed, int settlementByte,
                                                  int nameByte) {
        // Patches the serialized bytes and reads them back. A negative argument leaves that byte
        // as it was.
        std::string bytes = world().getSerializer().serializeTerritories().getData();
        // A record: the u16 id, column, row, terrain, variation, settlement, name.
        const std::size_t record = changed.getID() * 8;
        if (settlementByte >= 0) {
            bytes[record + 6] = static_cast<char>(settlementByte);
        }
        if (nameByte >= 0) {
            bytes[record + 7] = static_cast<char>(nameByte);
        }
        // The old territories go before the packet is read. Pointers taken earlier no longer name
        // the world's territories, so callers look them up again by ID.
        world().clearTerritories();
        nuvra::core::Packet packet(bytes);
        world().getSerializer().deserializeTerritories(packet);
    }
};

TEST_F(SettlementViewTest, ACityAndALargeCityStandFlattenedOneUnitAboveTheirTerritoriesAndOnlyInView) {
    const auto [city, largeCity] = neighbouringLand();
    ASSERT_NE(city, nullptr);
    setOnlySettlements({}, 0);
    cities().build();
    // The list has one place per territory even when there are no cities, which lets the lines
    // below index it by territory ID.
    ASSERT_EQ(cities().getCityMeshes().size(), world().getTerritories().size());
    for (const CityMesh* mesh : cities().getCityMeshes()) {
        EXPECT_EQ(mesh, nullptr);
    }
    lookAt(city->getPosition());
    // An empty picture here shows that the lit pixels counted later come from the two cities and
    // from nothing else.
    EXPECT_EQ(countLit(drawCities(), 0, 0, SETTLEMENT_WINDOW_WIDTH, SETTLEMENT_WINDOW_HEIGHT), 0);

    city->setSettlement(1);
    largeCity->setSettlement(2);
    // A changed settlement reaches the meshes only through another build.
    cities().build();
    const CityMesh* cityMesh = cities().getCityMeshes()[city->getID()];
    const CityMesh* largeCityMesh = cities().getCityMeshes()[largeCity->getID()];
    ASSERT_NE(cityMesh, nullptr);
    ASSERT_NE(largeCityMesh, nullptr);
    EXPECT_EQ(cityMesh->getMeshName(), "mshCity0");
    EXPECT_EQ(largeCityMesh->getMeshName(), "mshMegaCity0");
    for (const CityMesh* mesh : {cityMesh, largeCityMesh}) {
        SCOPED_TRACE(mesh->getMeshName());
        EXPECT_EQ(mesh->getPosition(), mesh->getTerritory()->getWorldPosition() + Vector(0, 0, 1));
        EXPECT_EQ(mesh->getScale(), Vector(1, 1, 0.6f));
        EXPECT_EQ(mesh->getDirection(), Vector(1, 0, 0));
        EXPECT_EQ(mesh->getSide(), Vector(0, 1, 0));
        EXPECT_EQ(mesh->getUp(), Vector(0, 0, 1));
        EXPECT_EQ(mesh->getTexture(0), "tCity0");
        EXPECT_EQ(mesh->getTexture(1), "");
    }
    // Counts the meshes that exist, to show that the build made none beyond the two asked for.
    int settled = 0;
    for (const CityMesh* mesh : cities().getCityMeshes()) {
        settled += mesh != nullptr ? 1 : 0;
    }
    EXPECT_EQ(settled, 2);

    lookAt(city->getPosition());
    // Both must pass the culling, or a picture without them would say nothing about how they are
    // drawn.
    ASSERT_TRUE(isVisible(*city));
    ASSERT_TRUE(isVisible(*largeCity));
    const ScreenImage shown = drawCities();
    saveScreenshot("CityAndLargeCity");
    std::vector<long> covered;
    for (const Territory* territory : {city, largeCity}) {
        const Vector centre = projected(territory->getWorldPosition());
        ASSERT_TRUE(onScreen(centre)) << centre;
        // The box holds 6400 pixels, so more than 400 lit means that over a sixteenth of it is
        // covered around the city's centre.
        EXPECT_GT(countLit(shown, static_cast<int>(centre.getX()) - 40, static_cast<int>(centre.getY()) - 40,
                           80, 80),
                  400)
            << territory->getKey();
        covered.push_back(countLit(shown, static_cast<int>(centre.getX()) - 120,
                                   static_cast<int>(centre.getY()) - 120, 240, 240));
    }
    // The large city spreads wider than the city.
    EXPECT_GT(covered[1], covered[0] * 3 / 2);
    // Far away both are culled: their meshes stay, but nothing is drawn.
    lookAt(Vector(40, 42.5f, 0));
    EXPECT_FALSE(isVisible(*city));
    EXPECT_NE(cities().getCityMeshes()[city->getID()], nullptr);
    EXPECT_EQ(countLit(drawCities(), 0, 0, SETTLEMENT_WINDOW_WIDTH, SETTLEMENT_WINDOW_HEIGHT), 0);
}

TEST_F(SettlementViewTest, BumpMappingAddsTheNormalMapOnTheSecondUnitOnceTheMaterialsAreUpdated) {
    const auto [city, largeCity] = neighbouringLand();
    ASSERT_NE(city, nullptr);
    setOnlySettlements({city, largeCity}, 1);
    cities().build();
    lookAt(city->getPosition());
    const ScreenImage flat = drawCities();
    // The reference is held through both switches of bump mapping, so the textures have to change
    // on the existing mesh without another build of the cities.
    const CityMesh& mesh = *cities().getCityMeshes()[city->getID()];
    EXPECT_EQ(mesh.getTexture(1), "");

    setBumpMapping(true);
    nuvra::video::ShaderManager& shaders = Singleton<nuvra::video::ShaderManager>::getInstance();
    // The shaders are rebuilt for the new setting first; the materials then take up their shaders
    // and textures.
    shaders.build();
    nuvra::scene::MaterialEntityManager& materials =
        Singleton<nuvra::scene::MaterialEntityManager>::getInstance();
    materials.updateShaders();
    materials.updateTextures();
    EXPECT_EQ(mesh.getTexture(0), "tCity0");
    EXPECT_EQ(mesh.getTexture(1), "tCity0Normal");
    const ScreenImage bumped = drawCities();
    saveScreenshot("CityBumpMapped");
    const GLuint program = shaders.get("glsIllumination").getProgram();
    // Starting at -1 keeps a failed query from passing as unit 0 or 1, since GL then leaves the
    // variable unchanged.
    GLint colourUnit = -1;
    GLint normalUnit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "texture"), &colourUnit);
    glGetUniformiv(program, glGetUniformLocation(program, "textureNormal"), &normalUnit);
    EXPECT_EQ(colourUnit, 0);
    EXPECT_EQ(normalUnit, 1);
    const Vector centre = projected(city->getWorldPosition());
    const int left = static_cast<int>(centre.getX()) - 40;
    const int top = static_cast<int>(centre.getY()) - 40;
    EXPECT_GT(countLit(bumped, left, top, 80, 80), 400);
    // Compares the two pictures only around the city. One differing pixel is enough, as the exact
    // look of the lighting is not fixed here.
    long changed = 0;
    for (int y = top; y < top + 80; ++y) {
        for (int x = left; x < left + 80; ++x) {
            changed += flat.at(x, y) != bumped.at(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 0);

    // Switching back takes the same steps in the same order, and the second texture has to go
    // again.
    setBumpMapping(false);
    shaders.build();
    materials.updateShaders();
    materials.updateTextures();
    EXPECT_EQ(mesh.getTexture(1), "");
}

TEST_F(SettlementViewTest,
       ASettlementByteBeyondTheKindsFromAServerGivesACityAndASecondLoadReplacesEveryCity) {
    const auto [city, largeCity] = neighbouringLand();
    ASSERT_NE(city, nullptr);
    // The city starts as kind 2, so the 1 read after the packet must come from the changed byte
    // and not from the value it had before.
    setOnlySettlements({city}, 2);
    // The IDs are kept because the packet replaces the territories that these pointers refer to.
    const unsigned int changedID = city->getID();
    const unsigned int otherID = largeCity->getID();
    receiveTerritoriesWithRecordBytes(*city, 7, -1);
    Territory& received = *world().getTerritories()[changedID];
    ASSERT_EQ(received.getSettlement(), 1u);
    // Builds the scene from the received territories; the meshes are looked up only after this.
    loadScene();
    lookAt(received.getPosition());
    const CityMesh* mesh = cities().getCityMeshes()[changedID];
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getMeshName(), "mshCity0");
    const Vector centre = projected(received.getWorldPosition());
    EXPECT_GT(countLit(drawCities(), static_cast<int>(centre.getX()) - 40,
                       static_cast<int>(centre.getY()) - 40, 80, 80),
              400);
    EXPECT_EQ(countLogLines("Error"), 0);

    // Another world: the first one's cities go before the second's come.
    setOnlySettlements({world().getTerritories()[otherID]}, 2);
    loadScene();
    EXPECT_EQ(cities().getCityMeshes()[changedID], nullptr);
    ASSERT_NE(cities().getCityMeshes()[otherID], nullptr);
    EXPECT_EQ(cities().getCityMeshes()[otherID]->getMeshName(), "mshMegaCity0");
    cities().clear();
    EXPECT_TRUE(cities().getCityMeshes().empty());
}

// The frame's 128 x 16 pixels, centred on the rounded projection of the label's anchor.
struct FrameBox {
    int left;
    int top;
};

FrameBox frameBoxOf(const Vector& anchor) {
    const Vector seen = Singleton<WorldScene>::getInstance().getViewFrustum()->project(anchor);
    // Subtracts half the frame's width and height. A projection at 512.4, 300.6 rounds to 512, 301
    // and gives left 448 and top 293.
    return {static_cast<int>(std::round(seen.getX())) - 64, static_cast<int>(std::round(seen.getY())) - 8};
}

TEST_F(SettlementViewTest, EachSettlementInViewIsNamedOnItsFrameAboveAndInFrontOfItInItsOwnersColour) {
    loadScene();
    // The labels are read only after this refresh, which follows the loading of the scene.
    scene().refresh();
    std::vector<const SettlementNameView::SettlementLabel*> shown;
    int settlements = 0;
    for (const Territory* territory : world().getTerritories()) {
        settlements += territory->getSettlement() != 0 ? 1 : 0;
    }
    // More than one settlement is required, so that the loop over the labels below has several to
    // compare.
    ASSERT_GT(settlements, 1);
    ASSERT_EQ(names().getLabels().size(), static_cast<std::size_t>(settlements));
    const SettlementNameView::SettlementLabel& first = names().getLabels().front();
    // The anchor: 0.4 rows towards the camera within the territory's own row, 24 above.
    const Vector position = first.territory->getWorldPosition();
    EXPECT_NEAR(SettlementNameView::getAnchor(*first.territory).getX(), position.getX(), 1e-3f);
    // A row is 256 units deep, and 0.4 of that is 102.4; the subtraction moves the anchor to a
    // lower y.
    EXPECT_NEAR(SettlementNameView::getAnchor(*first.territory).getY(), position.getY() - 102.4f, 1e-3f);
    EXPECT_NEAR(SettlementNameView::getAnchor(*first.territory).getZ(), 24, 1e-3f);

    lookAt(first.territory->getPosition());
    // A stand-alone camera whose address shows whether drawing the names restores the one that was
    // current before.
    nuvra::scene::OrthographicCamera before(0, 10, 0, 10, -1, 1);
    nuvra::scene::Camera::setCurrent(&before);
    const ScreenImage image = drawNames();
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), &before);
    // The camera above is a local object, so it must not stay current once the test ends.
    nuvra::scene::Camera::setCurrent(nullptr);
    saveScreenshot("SettlementNames");
    int checked = 0;
    for (const SettlementNameView::SettlementLabel& label : names().getLabels()) {
        SCOPED_TRACE(label.territory->getKey());
        const Vector anchor = SettlementNameView::getAnchor(*label.territory);
        const FrameBox box = frameBoxOf(anchor);
        if (!isVisible(*label.territory)) {
            if (onScreen(projected(anchor))) {
                // A label whose territory is culled must leave its box black, even where the
                // anchor itself would fall inside the window.
                EXPECT_EQ(countLit(image, box.left, box.top, 128, 16), 0);
            }
            continue;
        }
        if (!onScreen(projected(anchor))) {
            continue;
        }
        // Labels that are culled or too near the window's border are skipped, so this count proves
        // that at least one was really examined.
        ++checked;
        // The frame covers its box; the name's white lies in its middle.
        EXPECT_GT(countLit(image, box.left + 1, box.top + 1, 126, 14), 126 * 14 * 9 / 10);
        // The starting values are crossed on purpose: if no white pixel is found, rightmost stays
        // below leftmost and the assertion after the loops fails.
        int leftmost = 1024;
        int rightmost = -1;
        for (int y = box.top; y < box.top + 16; ++y) {
            for (int x = box.left; x < box.left + 128; ++x) {
                const Pixel pixel = image.at(x, y);
                if (pixel.red > 200 && pixel.green > 200 && pixel.blue > 200) {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            }
        }
        ASSERT_GE(rightmost, leftmost) << "no name on the frame";
        // The middle of the outermost white pixels may be up to 3 pixels off the frame's centre,
        // which leaves room for the uneven shapes of letters.
        EXPECT_NEAR((leftmost + rightmost) / 2.0, box.left + 64, 3);
    }
    EXPECT_GT(checked, 0);
    display().clear();
    scene().render();
    saveScreenshot("SettlementsInTheWorldScene");

    // Conquered: after the next refresh the name takes its owner's colour.
    for (unsigned int slot = 0; slot < 8; ++slot) {
        world().setSlot(slot, World::OPEN);
    }
    shared::world::Player* owner = world().createPlayer(0, "Sky Owl", 0);
    // Joined after the first turn, so a spectator until it plays.
    owner->setState(0, 0);
    owner->setEmpire(0);
    world().setLocalPlayerID(0);
    // The territory is copied out of the label before the next refresh, and the label is fetched
    // anew afterwards, so nothing relies on the old label lasting through it.
    Territory* conquered = first.territory;
    shared::world::Unit* unit = world().createUnit(0, owner, conquered);
    conquered->addUnit(unit, false, nullptr);
    // Ownership is worked out from the unit that was just added, so this call has to follow
    // addUnit.
    conquered->updateOwner();
    ASSERT_EQ(conquered->getOwner(), owner);
    // The label shows the new owner only after this; the change of owner alone does not reach it.
    scene().refresh();
    const nuvra::video::Text name = names().getLabels().front().nameEntity->getText();
    ASSERT_FALSE(name.getLines().empty());
    EXPECT_EQ(name.getLines().front().front().getColor(), owner->getColor(false));
    lookAt(conquered->getPosition());
    const ScreenImage owned = drawNames();
    saveScreenshot("SettlementNameConquered");
    const FrameBox box = frameBoxOf(SettlementNameView::getAnchor(*conquered));
    // Counts strongly red pixels, with red above 150 and the other two channels below 60, which
    // the white name looked for earlier could not supply.
    long red = 0;
    for (int y = box.top; y < box.top + 16; ++y) {
        for (int x = box.left; x < box.left + 128; ++x) {
            const Pixel pixel = owned.at(x, y);
            red += pixel.red > 150 && pixel.green < 60 && pixel.blue < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 10) << owner->getColor(false) << " spectator " << owner->isSpectator();
}

TEST_F(SettlementViewTest,
       ASettlementWithoutANameOrWithANameNumberTheTableLacksGetsNoLabelAndTheOthersKeepTheirs) {
    std::vector<Territory*> settled;
    for (Territory* territory : world().getTerritories()) {
        if (territory->getSettlement() != 0) {
            settled.push_back(territory);
        }
    }
    // One settlement loses its name, one gets an unknown number, and at least one more must be
    // left to show that the others keep their labels.
    ASSERT_GE(settled.size(), 3u);
    const unsigned int unnamedID = settled[0]->getID();
    const unsigned int unknownID = settled[1]->getID();
    // The name byte 255 has to be read as -1, meaning no name, and not as the number 255.
    receiveTerritoriesWithRecordBytes(*settled[0], -1, 255);
    ASSERT_EQ(world().getTerritories()[unnamedID]->getCityNameIndex(), -1);
    // Set after the packet and on the newly read territory, because the round trip would have
    // replaced the object changed before it.
    world().getTerritories()[unknownID]->setCityNameIndex(150);
    loadScene();
    scene().refresh();
    EXPECT_EQ(names().getLabels().size(), settled.size() - 2);
    for (const SettlementNameView::SettlementLabel& label : names().getLabels()) {
        EXPECT_NE(label.territory->getID(), unnamedID);
        EXPECT_NE(label.territory->getID(), unknownID);
    }
    // The unknown number is warned about once, although the scene is both loaded and refreshed.
    EXPECT_EQ(countLogLines("Warning: \"lCity150\" does not exist."), 1);
    // A settlement without a name must not be looked up in the table at all, so neither form of
    // its number may appear in the log.
    EXPECT_EQ(countLogLines("lCity-1"), 0);
    EXPECT_EQ(countLogLines("lCity255"), 0);
    // The total is checked too, so the one warning above has to be the only one.
    EXPECT_EQ(countLogLines("Warning"), 1);
    EXPECT_EQ(countLogLines("Error"), 0);
    // Drawn, the named ones show and the scene goes on.
    lookAt(world().getTerritories()[unknownID]->getPosition());
    drawNames();
    saveScreenshot("SettlementNamesWithoutUnknownNames");
}

}  // namespace
}  // namespace veltrane::client::scene
