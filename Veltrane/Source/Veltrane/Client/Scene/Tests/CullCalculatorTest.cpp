#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Nuvra/Scene/OrthographicCamera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::World;

// A camera looking straight down on a 10 x 10 world, 4096 units wide and
// 8192 high: its left plane stands at x = its own x - 2048. Its sizes are
// powers of two, so the planes the frustum finds lie exactly where they are
// put. Cell centres lie at x = column x 256 + 556, odd rows 128 further.
class CullCalculatorTest : public nuvra::video::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        World& world = Singleton<World>::getInstance();
        world.setSize(0);
        world.resolveSettings();
        world.createGrid();
        culling().setViewFrustum(&frustum);
    }

    static CullCalculator& culling() { return Singleton<CullCalculator>::getInstance(); }
    static unsigned int indexOf(float column, float row) {
        return static_cast<unsigned int>(row * 10 + column);
    }

    // The camera's left plane at that x, the whole grid and its margin in view above and below.
    void viewFromLeftPlaneAt(float x) {
        nuvra::scene::OrthographicCamera camera(-2048, 2048, -4096, 4096, 0, 2048);
        camera.setPosition(Vector(x + 2048, 1708, 1024));
        camera.lookAt(Vector(x + 2048, 1708, 0), Vector(0, 1, 0));
        nuvra::scene::Camera::setCurrent(&camera);
        frustum.update();
        nuvra::scene::Camera::setCurrent(nullptr);
        culling().update();
    }

    int countVisibleTerritories() const {
        int count = 0;
        for (unsigned int index = 0; index < 100; ++index) {
            count += culling().isVisible(index) ? 1 : 0;
        }
        return count;
    }

    nuvra::scene::ViewFrustum frustum;
};

TEST_F(CullCalculatorTest, ACellCountsUntilItsCentreLiesMoreThan192UnitsOutsideAPlane) {
    // Column 0 of the even rows stands at x 556.
    viewFromLeftPlaneAt(748);
    EXPECT_TRUE(culling().isVisible(indexOf(0, 2)));
    EXPECT_TRUE(culling().isInView(Vector(0, 2)));
    EXPECT_FALSE(culling().isInView(Vector(-1, 2)));
    EXPECT_EQ(countVisibleTerritories(), 100);
    EXPECT_TRUE(culling().isVisible(99));
    EXPECT_FALSE(culling().isVisible(100));
    EXPECT_FALSE(culling().isVisible(UINT_MAX));
    // The margin of 4 around the map is in view, and no further.
    for (const Vector& margin : {Vector(0, -4), Vector(13, 13), Vector(5, 12), Vector(12, 3)}) {
        EXPECT_TRUE(culling().isInView(margin)) << margin;
    }
    EXPECT_FALSE(culling().isInView(Vector(5, -5)));
    EXPECT_FALSE(culling().isInView(Vector(14, 5)));
    // Only whole-numbered positions.
    EXPECT_TRUE(culling().isInView(Vector(2, 3)));
    EXPECT_FALSE(culling().isInView(Vector(2.5f, 3)));

    viewFromLeftPlaneAt(748.01f);
    EXPECT_FALSE(culling().isVisible(indexOf(0, 2)));
    EXPECT_FALSE(culling().isInView(Vector(0, 2)));
    // The odd rows' first cells stand 128 further in.
    EXPECT_TRUE(culling().isVisible(indexOf(0, 3)));
    EXPECT_EQ(countVisibleTerritories(), 95);
}

TEST_F(CullCalculatorTest, MarginCellsInViewFlagNoTerritory) {
    // x from -4096 to 0: the margin's columns -4 to -2 only.
    viewFromLeftPlaneAt(-4096);
    EXPECT_TRUE(culling().isInView(Vector(-2, 4)));
    EXPECT_TRUE(culling().isInView(Vector(-4, -4)));
    EXPECT_FALSE(culling().isInView(Vector(-1, 4)));
    EXPECT_FALSE(culling().isInView(Vector(0, 4)));
    EXPECT_EQ(countVisibleTerritories(), 0);
}

TEST_F(CullCalculatorTest, AnswersFalseBeforeTheFirstUpdateAndKeepsTheLastAnswersWithoutAFrustum) {
    EXPECT_FALSE(culling().isVisible(0));
    EXPECT_FALSE(culling().isInView(Vector(0, 0)));
    culling().setViewFrustum(nullptr);
    culling().update();
    EXPECT_FALSE(culling().isVisible(55));

    culling().setViewFrustum(&frustum);
    viewFromLeftPlaneAt(748);
    culling().setViewFrustum(nullptr);
    culling().update();
    EXPECT_EQ(countVisibleTerritories(), 100);
    EXPECT_TRUE(culling().isInView(Vector(12, 3)));
}

}  // namespace
}  // namespace veltrane::client::scene
