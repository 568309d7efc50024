/*
 * Tests the map panel on a prepared world: the settlements' squares, the camera's outline, and the
 * scrolling, dragging and zooming done with the mouse. The fixture places the panel at a fixed
 * spot and connects a counter to the scroll manager, so a test can tell whether input reached the
 * camera. Expected positions are worked out here from the World and the view frustum and then
 * compared with the panel's widgets, its outline vertices and the pixels drawn. Changes to
 * territories show up after refresh(), whereas the outline is compared after a render.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CameraControlFixture.h"
#include "Nuvra/Core/Geometry.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Veltrane/Client/GUI/MapPanel.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Client/Scene/ZoomManager.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Player;
using shared::world::Territory;
using shared::world::World;
using veltrane::test::Pixel;

constexpr Uint8 MAP_LEFT_BUTTON = 1;
// Where the test puts the panel: its map field starts 10 and 35 pixels further.
constexpr int MAP_PANEL_X = 700;
constexpr int MAP_PANEL_Y = 400;
// The map itself is 200 by 165 pixels from here, the numbers that the calculations below scale by.
constexpr int MAP_X = MAP_PANEL_X + 10;
constexpr int MAP_Y = MAP_PANEL_Y + 35;

// Counts the "Scrolled" the scroll manager sends.
class MapScrollCounter : public nuvra::core::Messenger {
public:
    // Other messages add nothing, so tests can compare exact counts before and after an input.
    void receive(const nuvra::core::Message& message) override { heard += message.is("Scrolled") ? 1 : 0; }
    int heard = 0;
};

World& mapTestWorld() { return Singleton<World>::getInstance(); }

Pixel mapPixelOf(const nuvra::core::Color& color) {
    // Rounds instead of cutting off: 0.5 gives 127.5 and so 128, where a bare cast would give 127.
    auto channel = [](float value) { return static_cast<std::uint8_t>(std::lround(value * 255)); };
    return Pixel{channel(color.getR()), channel(color.getG()), channel(color.getB())};
}

// The tint is multiplied into the texture's white, which may round a unit either way.
void expectNearPixel(const Pixel& seen, const Pixel& expected) {
    // The difference is taken as a signed int, so a channel darker than expected gives a negative
    // number for abs instead of wrapping round.
    EXPECT_LE(std::abs(seen.red - expected.red), 2) << "red";
    EXPECT_LE(std::abs(seen.green - expected.green), 2) << "green";
    EXPECT_LE(std::abs(seen.blue - expected.blue), 2) << "blue";
}

class MapPanelTest : public CameraControlFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the panel is added to its root.
        CameraControlFixture::SetUp();
        panel = std::make_unique<MapPanel>();
        root->add(panel.get());
        panel->setPosition(Vector(MAP_PANEL_X, MAP_PANEL_Y));
        root->dispatchMessages();
        Singleton<scene::ScrollManager>::getInstance().connect(&scrolls);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the counter is disconnected while it still exists, and the
        // panel is destroyed before the base fixture is taken down.
        Singleton<scene::ScrollManager>::getInstance().disconnect(&scrolls);
        panel.reset();
        CameraControlFixture::TearDown();
    }

    // The frustum as the world scene's render leaves it for the camera where it stands.
    static const std::vector<Vector>& currentFrustumCorners() {
        scene::WorldScene& scene = Singleton<scene::WorldScene>::getInstance();
        // The frustum is updated for the current camera, so the scene's camera is made current for
        // the update and the previous one put back. The returned reference is to the frustum's own
        // corners, which a later update changes.
        nuvra::scene::Camera* previous = nuvra::scene::Camera::setCurrent(scene.getCamera());
        scene.getViewFrustum()->update();
        nuvra::scene::Camera::setCurrent(previous);
        return scene.getViewFrustum()->getCorners();
    }
    // The outline's corners in window pixels, computed from the frustum as the map must.
    static std::vector<Vector> expectedOutline() {
        const std::vector<Vector>& corners = currentFrustumCorners();
        const Vector size = mapTestWorld().getWorldSize();
        std::vector<Vector> outline;
        for (int i = 0; i < 4; ++i) {
            // Corner i and corner i + 4 are the two ends of one side edge of the frustum, so the
            // four rays run along its side edges.
            const Vector direction = corners[i + 4] - corners[i];
            // The intersection is a multiple of direction, measured from the corner to the plane z
            // = 0. A corner at height 100 whose partner lies at -100 gives 0.5, the point halfway
            // between them.
            const Vector ground =
                corners[i] + direction * nuvra::core::intersectRayPlane(corners[i], direction,
                                                                        Vector(0, 0, 0), Vector(0, 0, 1));
            // Ground outside the world is held at the map's border, each axis on its own.
            const float x = std::clamp(ground.getX() * 200 / size.getX(), 0.0f, 200.0f);
            const float y = std::clamp(ground.getY() * 165 / size.getY(), 0.0f, 165.0f);
            // World y grows upwards and window y downwards, so y is flipped. Ground at three
            // quarters of the world's height has y = 123.75 and lands 41.25 pixels below the map's
            // top.
            outline.emplace_back(MAP_X + x, MAP_Y + 165 - y);
        }
        return outline;
    }
    // The map point of a world point, on the window.
    static Vector onWindow(float mapX, float mapY) { return Vector(MAP_X + mapX, MAP_Y + mapY); }

    // Every settlement gone but a city held by the player and a large city
    // held by nobody; the first one a plain territory.
    void keepThreeTerritories(Player* holder) {
        // The indices rise from 0 to 40 to 200, so the city comes before the large city in the
        // World's order, and tests rely on its square being image 0.
        std::vector<Territory*>& territories = mapTestWorld().getTerritories();
        for (Territory* territory : territories) {
            territory->setSettlement(0);
        }
        plain = territories[0];
        city = territories[40];
        largeCity = territories[200];
        city->setSettlement(1);
        largeCity->setSettlement(2);
        holdWithUnit(city, holder);
    }
    // Makes holder the owner by replacing the territory's units with a single one of his. The loop
    // walks a copy of the unit list, so that destroying units cannot disturb the iteration.
    static void holdWithUnit(Territory* territory, Player* holder) {
        for (shared::world::Unit* unit :
             std::vector<shared::world::Unit*>(territory->getUnits().begin(), territory->getUnits().end())) {
            mapTestWorld().destroyUnit(unit);
        }
        shared::world::Unit* unit = mapTestWorld().createUnit(0, holder, territory);
        territory->addUnit(unit, false, nullptr);
        // The owner follows from the units present, so it is worked out again once the new unit
        // has been added.
        territory->updateOwner();
        ASSERT_EQ(territory->getOwner(), holder);
    }
    static Vector expectedCentre(const Territory* territory) {
        // Gives the square's centre relative to the map field, in whole pixels and with y flipped.
        // In a world of 4000 by 3300, the position (1000, 825) becomes x = 50 and y = 165 - 41.25
        // = 123.75, rounded to 124.
        const Vector position = mapTestWorld().getWorldPosition(territory->getPosition());
        const Vector size = mapTestWorld().getWorldSize();
        return Vector(std::round(position.getX() / size.getX() * 200),
                      std::round(165 - position.getY() / size.getY() * 165));
    }
    // Returns the existing player if the id is taken, in which case name is ignored. All eight
    // slots are set to open first.
    static Player* makePlayer(unsigned int id, const std::string& name) {
        for (unsigned int slot = 0; slot < 8; ++slot) {
            mapTestWorld().setSlot(slot, World::OPEN);
        }
        Player* player = mapTestWorld().getPlayer(id);
        return player != nullptr ? player : mapTestWorld().createPlayer(id, name, -1);
    }

    // Held by pointer so that TearDown can destroy the panel before the base fixture goes.
    std::unique_ptr<MapPanel> panel;
    MapScrollCounter scrolls;
    // These three stay null until keepThreeTerritories() runs, and they point at territories that
    // belong to the World.
    Territory* plain = nullptr;
    Territory* city = nullptr;
    Territory* largeCity = nullptr;
};

// Checks the squares first as widgets and then as pixels, and then follows a change of owner and
// the loss of all settlements.
TEST_F(MapPanelTest, EverySettlementIsASquareInItsHoldersColourWhereItLiesOnTheMap) {
    EXPECT_TRUE(panel->getPointImages().empty());
    Player* heron = makePlayer(2, "Heron");
    Player* owl = makePlayer(3, "Sky Owl");
    keepThreeTerritories(heron);
    panel->refresh();
    // The plain territory has no settlement, so two squares are expected for three territories.
    ASSERT_EQ(panel->getPointImages().size(), 2u);
    struct Square {
        const Territory* territory;
        float side;
        nuvra::core::Color color;
    };
    // The side depends on the settlement: 6 pixels for value 1 and 10 for value 2. White stands
    // for a settlement without an owner.
    const std::vector<Square> squares = {{city, 6, heron->getColor(false)},
                                         {largeCity, 10, nuvra::core::Color::White}};
    for (std::size_t i = 0; i < squares.size(); ++i) {
        nuvra::gui::Image& point = *panel->getPointImages()[i];
        const Vector centre = expectedCentre(squares[i].territory);
        // A widget's position is its top left corner, so half the side is taken off: centre
        // (50,124) with side 6 gives (47,121).
        EXPECT_EQ(point.getPosition(), centre - Vector(squares[i].side, squares[i].side) / 2) << i;
        EXPECT_EQ(point.getSize(), Vector(squares[i].side, squares[i].side)) << i;
        EXPECT_EQ(point.getTexture(), "tPoint");
        EXPECT_EQ(point.getColor(), squares[i].color) << i;
    }
    draw();
    const veltrane::test::ScreenImage frame = readPixels();
    for (const Square& square : squares) {
        const Vector centre =
            onWindow(expectedCentre(square.territory).getX(), expectedCentre(square.territory).getY());
        expectNearPixel(frame.at(static_cast<int>(centre.getX()), static_cast<int>(centre.getY())),
                        mapPixelOf(square.color));
    }
    saveScreenshot("MapPanel");

    // The city changes hands: the next refresh shows it.
    holdWithUnit(city, owl);
    panel->refresh();
    ASSERT_EQ(panel->getPointImages().size(), 2u);
    EXPECT_EQ(panel->getPointImages()[0]->getColor(), owl->getColor(false));

    // Without settlements, and without territories, the map is empty.
    city->setSettlement(0);
    largeCity->setSettlement(0);
    panel->refresh();
    EXPECT_TRUE(panel->getPointImages().empty());
    // Unlike the step before, this takes the territories themselves away, and refresh() has to
    // cope with an empty World.
    mapTestWorld().clear(false);
    panel->refresh();
    EXPECT_TRUE(panel->getPointImages().empty());
}

// Compares the panel's outline with one computed from the frustum, for the starting view and for a
// view over the world's corner. Drawing the panel with and without the outline isolates the pixels
// that belong to it.
TEST_F(MapPanelTest, TheOutlineIsTheGroundTheCameraSeesAndStaysOnTheMap) {
    // The panel alone, with its outline and without.
    auto drawPanel = [this](bool outline) {
        display().clear();
        if (outline) {
            panel->render();
        } else {
            // The qualified name bypasses MapPanel's own render(), so the panel is drawn without
            // the outline.
            panel->nuvra::gui::Panel::render();
        }
        return readPixels();
    };
    auto lit = [](const Pixel& with, const Pixel& without) {
        // Adds up the gain over the three channels: 31 brighter in each makes 93 and counts, 30 in
        // each makes 90 and does not.
        return with.red + with.green + with.blue - without.red - without.green - without.blue > 90;
    };
    auto expectOutline = [&](const char* where) {
        SCOPED_TRACE(where);
        // Computed before the drawing on purpose: it also updates the scene's frustum for the
        // camera's present place, and drawPanel renders the panel alone, not the world.
        const std::vector<Vector> outline = expectedOutline();
        const veltrane::test::ScreenImage with = drawPanel(true);
        const veltrane::test::ScreenImage without = drawPanel(false);
        const std::vector<float>& drawn = panel->getOutlineVertices();
        ASSERT_EQ(drawn.size(), 8u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(MAP_X + drawn[2 * i], outline[i].getX(), 1e-3f) << i;
            EXPECT_NEAR(MAP_Y + drawn[2 * i + 1], outline[i].getY(), 1e-3f) << i;
            // The middle of an edge is probed, and the modulo joins the last corner to the first.
            const Vector middle = (outline[i] + outline[(i + 1) % 4]) / 2;
            bool shown = false;
            // A smoothed line shares its light between the pixels it crosses.
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int x = static_cast<int>(middle.getX()) + dx;
                    const int y = static_cast<int>(middle.getY()) + dy;
                    shown = shown || lit(with.at(x, y), without.at(x, y));
                }
            }
            EXPECT_TRUE(shown) << "edge " << i << " at " << middle;
        }
        // Nothing of it beyond the map field and the pixel a line on its border touches.
        long outside = 0;
        // The area is the whole panel: 10 + 200 + 10 pixels wide and 35 + 165 + 10 high.
        for (int y = MAP_PANEL_Y; y < MAP_PANEL_Y + 210; ++y) {
            for (int x = MAP_PANEL_X; x < MAP_PANEL_X + 220; ++x) {
                // With the map at (710,435), the outline may touch x from 709 to 910 and y from
                // 434 to 600.
                const bool nearMap = x >= MAP_X - 1 && x <= MAP_X + 200 && y >= MAP_Y - 1 && y <= MAP_Y + 165;
                outside += !nearMap && with.at(x, y) != without.at(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(outside, 0);
    };
    expectOutline("centre");
    draw();
    saveScreenshot("MapPanelOutline");

    // Scrolled to the world's corner, the camera sees beyond the edge; the outline stays on the map.
    Singleton<scene::ScrollManager>::getInstance().scrollTo(Vector(0, 0, 0));
    expectOutline("corner");
    const std::vector<float>& drawn = panel->getOutlineVertices();
    bool onBorder = false;
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(drawn[2 * i], 0);
        EXPECT_LE(drawn[2 * i], 200);
        EXPECT_GE(drawn[2 * i + 1], 0);
        EXPECT_LE(drawn[2 * i + 1], 165);
        // The world's corner (0,0) is the map's bottom left, hence x = 0 or y = 165. The exact
        // comparison holds because clamping yields the limit itself.
        onBorder = onBorder || drawn[2 * i] == 0 || drawn[2 * i + 1] == 165;
    }
    EXPECT_TRUE(onBorder);
    draw();
    saveScreenshot("MapPanelOutlineAtCorner");
}

// Uses the scroll counter to tell apart presses that move the camera and presses that move the
// panel.
TEST_F(MapPanelTest, APressOnTheMapCentresTheViewThereAndTheTitleBarOnlyMovesThePanel) {
    const Vector size = mapTestWorld().getWorldSize();
    // The map point (50,40) lies a quarter of the way across and, counted from the bottom, 165 -
    // 40 = 125 pixels up, hence 50 / 200 and 125 / 165 of the world's size.
    const Vector target(50.0f / 200 * size.getX(), 125.0f / 165 * size.getY(), 0);
    pointAt(MAP_X + 50, MAP_Y + 40);
    EXPECT_TRUE(pressButton(MAP_LEFT_BUTTON));
    EXPECT_EQ(scrolls.heard, 1);
    const Vector ground = groundUnderWindowCentre();
    // The view need not hit the target exactly; a distance below 16 world units is accepted.
    EXPECT_LT(std::hypot(ground.getX() - target.getX(), ground.getY() - target.getY()), 16) << ground;
    EXPECT_TRUE(releaseButton(MAP_LEFT_BUTTON));
    EXPECT_FALSE(panel->isDraggingMap());

    // A settlement's square takes no input: the map under it scrolls.
    keepThreeTerritories(makePlayer(2, "Heron"));
    panel->refresh();
    const Vector square = onWindow(expectedCentre(largeCity).getX(), expectedCentre(largeCity).getY());
    pointAt(static_cast<int>(square.getX()), static_cast<int>(square.getY()));
    EXPECT_TRUE(pressButton(MAP_LEFT_BUTTON));
    EXPECT_EQ(scrolls.heard, 2);
    EXPECT_TRUE(releaseButton(MAP_LEFT_BUTTON));

    // The title bar drags the panel and leaves the camera.
    pointAt(MAP_PANEL_X + 50, MAP_PANEL_Y + 10);
    EXPECT_TRUE(pressButton(MAP_LEFT_BUTTON));
    pointAt(MAP_PANEL_X + 30, MAP_PANEL_Y + 20);
    EXPECT_TRUE(releaseButton(MAP_LEFT_BUTTON));
    // The pointer went from (750,410) to (730,420), so the panel moves by the same (-20, 10).
    EXPECT_EQ(panel->getPosition(), Vector(MAP_PANEL_X - 20, MAP_PANEL_Y + 10));
    // The count is still the one from the two presses on the map, so dragging the title bar
    // scrolled nothing.
    EXPECT_EQ(scrolls.heard, 2);
}

TEST_F(MapPanelTest, ADragFollowsThePointerBeyondThePanelUntilTheLeftButtonGoesUp) {
    pointAt(MAP_X + 100, MAP_Y + 80);
    EXPECT_TRUE(pressButton(MAP_LEFT_BUTTON));
    EXPECT_TRUE(panel->isDraggingMap());
    EXPECT_EQ(scrolls.heard, 1);
    bool consumed = false;
    // This point lies left of and above the panel, so the motion is consumed only because the drag
    // is still running.
    pointAt(300, 300, &consumed);
    EXPECT_TRUE(consumed);
    EXPECT_GE(scrolls.heard, 2);
    // Far beyond the map asks for a point outside the world, which the scrolling holds at its edge.
    const int beforeOtherButton = scrolls.heard;
    // Another button pressed during the drag must neither end it nor scroll.
    EXPECT_TRUE(pressButton(RIGHT_BUTTON));
    EXPECT_TRUE(releaseButton(RIGHT_BUTTON));
    EXPECT_TRUE(panel->isDraggingMap());
    EXPECT_EQ(scrolls.heard, beforeOtherButton);
    pointAt(320, 310, &consumed);
    EXPECT_TRUE(consumed);
    EXPECT_GT(scrolls.heard, beforeOtherButton);

    EXPECT_TRUE(releaseButton(MAP_LEFT_BUTTON));
    EXPECT_FALSE(panel->isDraggingMap());
    const int afterRelease = scrolls.heard;
    // The same kind of motion as before, now after the release: it passes through unconsumed and
    // the count stays put.
    pointAt(400, 350, &consumed);
    EXPECT_FALSE(consumed);
    EXPECT_EQ(scrolls.heard, afterRelease);

    // Hidden in the middle of a drag, the panel lets go.
    pointAt(MAP_X + 100, MAP_Y + 80);
    EXPECT_TRUE(pressButton(MAP_LEFT_BUTTON));
    panel->setShown(false, true);
    EXPECT_FALSE(panel->isDraggingMap());
    // The result is not checked, since the drag had already ended when the panel was hidden; the
    // release just leaves no button held.
    releaseButton(MAP_LEFT_BUTTON);
}

TEST_F(MapPanelTest, TheWheelOverTheMapStepsTheZoomBetweenAQuarterAndOne) {
    scene::ZoomState& zoom = Singleton<scene::ZoomManager>::getInstance().getZoomState();
    // Turns the wheel one step as a press and a release, then returns the zoom once it has
    // settled.
    auto turnWheel = [&](Uint8 button) {
        EXPECT_TRUE(pressButton(button));
        releaseButton(button);
        // Long enough for the zoom to reach its target.
        zoom.update(1000);
        return zoom.getZoom();
    };
    pointAt(MAP_X + 100, MAP_Y + 80);
    EXPECT_FLOAT_EQ(zoom.getZoom(), 1);
    // The zoom starts at its upper limit of 1, so wheel down changes nothing here. Each step up
    // takes off 0.25 until 0.25 is reached, where the fourth step up has no effect.
    EXPECT_FLOAT_EQ(turnWheel(WHEEL_DOWN), 1);
    EXPECT_FLOAT_EQ(turnWheel(WHEEL_UP), 0.75f);
    EXPECT_FLOAT_EQ(turnWheel(WHEEL_UP), 0.5f);
    EXPECT_FLOAT_EQ(turnWheel(WHEEL_UP), 0.25f);
    EXPECT_FLOAT_EQ(turnWheel(WHEEL_UP), 0.25f);
    // A step back from the lower limit takes effect at once, so steps beyond the limit are not
    // stored up.
    EXPECT_FLOAT_EQ(turnWheel(WHEEL_DOWN), 0.5f);
    // Wheel steps over the map must not be taken for presses that centre the view.
    EXPECT_EQ(scrolls.heard, 0);
}

}  // namespace
}  // namespace veltrane::client::gui::test
