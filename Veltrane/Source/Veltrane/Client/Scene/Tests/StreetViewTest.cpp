/*
 * Checks that the street view builds one mesh for each territory with a settlement, and that its
 * children are exactly those meshes. The meshes stand in a vector indexed by territory ID, with
 * null where there is no settlement, so the tests filter out the nulls before comparing.
 * Settlements are set first and take effect with the next build, which replaces the result of the
 * one before.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "ContainerChildren.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "SceneEffectsFixture.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/StreetView.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::scene::MeshEntity;
using shared::world::Territory;

class StreetViewTest : public SceneEffectsFixture {
protected:
    static WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }
    static StreetView& streets() { return *scene().getStreetView(); }
    // Keeps the order of the territory IDs. Comparing with the children therefore checks their
    // order as well as their number.
    static std::list<nuvra::scene::Component*> builtMeshes() {
        std::list<nuvra::scene::Component*> built;
        for (MeshEntity* mesh : streets().getStreetMeshes()) {
            if (mesh != nullptr) {
                built.push_back(mesh);
            }
        }
        return built;
    }
};

TEST_F(StreetViewTest, LaysEachSettlementsStreetsOverItsOwnGroundMesh) {
    Territory* city = landInView();
    Territory* largeCity = nullptr;
    for (Territory* territory : world().getTerritories()) {
        // Takes the first territory other than the city that has a terrain other than 0 and is
        // visible to the culling.
        if (territory != city && territory->getTerrain() != 0 &&
            Singleton<CullCalculator>::getInstance().isVisible(territory->getID())) {
            largeCity = territory;
            break;
        }
    }
    ASSERT_NE(largeCity, nullptr);
    for (Territory* territory : world().getTerritories()) {
        territory->setSettlement(0);
    }
    // Set after the loop has cleared all settlements, so these two are the only ones when the
    // streets are built.
    city->setSettlement(1);
    largeCity->setSettlement(2);
    streets().build();

    for (const Territory* territory : world().getTerritories()) {
        const MeshEntity* mesh = streets().getStreetMeshes()[territory->getID()];
        if (territory != city && territory != largeCity) {
            EXPECT_EQ(mesh, nullptr) << territory->getKey();
            continue;
        }
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getMeshName(), "mshGround" + territory->getKey());
        // The streets reuse the ground's mesh, raised by one unit above the territory's own
        // position.
        EXPECT_EQ(mesh->getPosition(), territory->getWorldPosition() + Vector(0, 0, 1));
        EXPECT_EQ(mesh->getTexture(0), territory == city ? "tCity0Streets" : "tMegaCity0Streets");
        EXPECT_EQ(mesh->getTexture(1), "tShadowMapColor");
    }
    EXPECT_EQ(childrenOf(streets()), builtMeshes());

    // Drawn on black, the streets of a settlement in view show.
    const nuvra::scene::ScopedCamera filming(scene().getCamera());
    glClearColor(0, 0, 0, 1);
    // The depth is cleared too, so nothing drawn earlier can hide the streets.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    streets().render();
    const veltrane::test::ScreenImage drawn = readPixels();
    drawn.savePNG(test::screenshotPath("StreetViewStreets"));
    const Vector centre = scene().getViewFrustum()->project(city->getWorldPosition());
    // The window holds 80 * 40 = 3200 pixels. Fewer black ones than that means the streets drew at
    // least one pixel there.
    EXPECT_LT(drawn.count({0, 0, 0}, static_cast<int>(centre.getX()) - 40,
                          static_cast<int>(centre.getY()) - 20, 80, 40),
              80L * 40);
}

TEST_F(StreetViewTest, KeepsOnlyTheStreetsOfTheLastBuild) {
    // There must be streets from an earlier build, or the rebuild below would have nothing to
    // replace.
    ASSERT_FALSE(builtMeshes().empty());
    streets().build();
    EXPECT_EQ(childrenOf(streets()), builtMeshes());
    // The vector has a place for each territory, with or without a settlement, which is what makes
    // the lookup by ID work.
    EXPECT_EQ(streets().getStreetMeshes().size(), world().getTerritories().size());

    for (Territory* territory : world().getTerritories()) {
        territory->setSettlement(0);
    }
    streets().build();
    EXPECT_TRUE(builtMeshes().empty());
    EXPECT_TRUE(childrenOf(streets()).empty());
    // A build without settlements leaves no meshes; clear goes further and empties the vector
    // itself.
    streets().clear();
    EXPECT_TRUE(streets().getStreetMeshes().empty());
}

}  // namespace
}  // namespace veltrane::client::scene
