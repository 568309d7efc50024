/*
 * Runs a model entity through its animation queue and checks the time, the pose of its parts, the
 * pixels, the bounding radius and the matrices that followers of a part receive. The fixture
 * registers one two-part model and two animations from the texts below. A test queues an
 * animation, advances it with update, and compares the entity's part matrices with those sampled
 * straight from the animation or with the model's rest pose. Queueing alone changes nothing: the
 * pose moves at the next update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Scene/ModelEntity.h"
#include "Nuvra/Scene/ModelTransformer.h"
#include "Nuvra/Scene/Tests/EntityWindowTest.h"
#include "Nuvra/Video/Animation.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/ModelManager.h"

namespace nuvra::scene::test {
namespace {

using core::Color;
using core::Matrix;
using core::Singleton;
using core::Vector;
using video::FrameMap;
using video::test::BLACK;
using video::test::GREEN;

// Two parts resting unturned at the origin: the hull a 20 x 10 rectangle, the turret a 10 x 10 square.
const std::string TANK =
    "[Origins]\n"
    "Hull = 0 0 0 0 0 0 1 0 0 0\n"
    "Turret = 0 0 0 0 0 0 1 0 0 0\n"
    "[Hull]\n"
    "Vertex0 = 0 0 0\nVertex1 = 20 0 0\nVertex2 = 20 10 0\nVertex3 = 0 10 0\n"
    "Face0 = 0 1 2\nFace1 = 0 2 3\n"
    "[Turret]\n"
    "Vertex0 = 0 0 0\nVertex1 = 10 0 0\nVertex2 = 10 10 0\nVertex3 = 0 10 0\n"
    "Face0 = 0 1 2\nFace1 = 0 2 3\n";

// 750 ms: the turret moves from (0, 5) along x, 0.08 a millisecond; the hull rests.
const std::string SWING =
    "[Header]\nFrames = 3\nFrameRate = 4\n"
    "[Hull]\n"
    "Pose0 = 0 0 0 0 0 0 1 0 0 0\nPose1 = 0 0 0 0 0 0 1 0 0 0\nPose2 = 0 0 0 0 0 0 1 0 0 0\n"
    "[Turret]\n"
    "Pose0 = 0 5 0 0 0 0 1 0 0 0\nPose1 = 30 5 0 0 0 0 1 0 0 0\nPose2 = 60 5 0 0 0 0 1 0 0 0\n";

// 1000 ms: the turret rises along y, 0.03 a millisecond.
const std::string NOD =
    "[Header]\nFrames = 2\nFrameRate = 2\n"
    "[Hull]\n"
    "Pose0 = 0 0 0 0 0 0 1 0 0 0\nPose1 = 0 0 0 0 0 0 1 0 0 0\n"
    "[Turret]\n"
    "Pose0 = 0 0 0 0 0 0 1 0 0 0\nPose1 = 0 30 0 0 0 0 1 0 0 0\n";

class ModelEntityTest : public EntityWindowTest {
protected:
    void SetUp() override {
        EntityWindowTest::SetUp();
        // The section names come back with an msh prefix, so the file's [Turret] is the part
        // mshTurret.
        Singleton<video::ModelManager>::getInstance().add(
            "mdlTank", new video::Model("mdlTank", write("Tank.mdl", TANK)));
        video::AnimationManager& animations = Singleton<video::AnimationManager>::getInstance();
        animations.add("anmSwing", new video::Animation("anmSwing", write("Swing.anm", SWING)));
        animations.add("anmNod", new video::Animation("anmNod", write("Nod.anm", NOD)));
    }

    // Samples the animation without the entity, so a comparison tests how the entity keeps time
    // and not the interpolation itself.
    static FrameMap frameOf(const std::string& animation, unsigned int time) {
        return Singleton<video::AnimationManager>::getInstance().get(animation).getFrame(time);
    }
    static FrameMap restPose() {
        return Singleton<video::ModelManager>::getInstance().get("mdlTank").getMeshes();
    }

    // The same parts with the same matrices.
    static void expectPose(const FrameMap& actual, const FrameMap& expected) {
        // The loop checks only the end of actual while wanted advances with it, so a shorter
        // expected map would be read past its end. The fatal check leaves this helper first.
        ASSERT_EQ(actual.size(), expected.size());
        for (auto part = actual.begin(), wanted = expected.begin(); part != actual.end(); ++part, ++wanted) {
            SCOPED_TRACE(part->first);
            EXPECT_EQ(part->first, wanted->first);
            expectMatrix(elementsOf(part->second), elementsOf(wanted->second));
        }
    }
};

TEST_F(ModelEntityTest, ThePartsAreDrawnInTheirPoseAtThePlacement) {
    ModelEntity tank(Vector(200, 200, 0), "mdlTank");
    tank.setScale(Vector(2, 2, 1));
    tank.setShader("glsPaint");
    tank.setUniform("base", 0);
    tank.setUniform("tint", Color(0, 1, 0, 1));
    tank.setTexture("tWhite", 0);
    EXPECT_TRUE(tank.isUpdateEnabled());

    display().clear();
    tank.render();
    auto frame = readPixels();
    // The hull covers (200, 200) to (240, 220), the turret its first half.
    EXPECT_EQ(frame.at(230, 215), GREEN);
    EXPECT_EQ(frame.at(210, 210), GREEN);
    // The scaled turret, 20 x 20, lies inside the hull's 40 x 20, so the union is the hull's 800
    // pixels.
    EXPECT_EQ(frame.count(GREEN), 40 * 20);

    // The pose moves the turret by (40, 5) inside the entity, so its scale doubles the move.
    tank.queueAnimation("anmSwing", ModelEntity::LOOP);
    // 500 ms at 0.08 a millisecond is 40 along x. With the scale of 2 the turret's corner lands at
    // (200 + 2 * 40, 200 + 2 * 5) = (280, 210), and its square reaches to (300, 230).
    tank.update(500);
    display().clear();
    tank.render();
    frame = readPixels();
    saveScreenshot("ModelEntityPosedTank");
    EXPECT_EQ(frame.at(290, 220), GREEN);
    EXPECT_EQ(frame.count(GREEN, 280, 210, 20, 20), 20 * 20);
    // This point lies in the gap between the hull's edge at 240 and the turret's at 280.
    EXPECT_EQ(frame.at(250, 215), BLACK);
    EXPECT_EQ(frame.count(GREEN), 40 * 20 + 20 * 20);

    tank.setDrawEnabled(false);
    display().clear();
    tank.render();
    EXPECT_EQ(readPixels().count(GREEN), 0);
}

TEST_F(ModelEntityTest, LoopModeWrapsTheTimeOncePerPass) {
    ModelEntity tank(Vector(0, 0, 0), "mdlTank");
    tank.queueAnimation("anmSwing", ModelEntity::LOOP);
    // Queued, the entity still rests.
    EXPECT_EQ(tank.getTime(), 0u);
    expectPose(tank.getPartTransformations(), restPose());
    tank.update(500);
    EXPECT_EQ(tank.getTime(), 500u);
    expectPose(tank.getPartTransformations(), frameOf("anmSwing", 500));
    // 500 + 500 = 1000 passes the end at 750, and the remaining 250 carries over into the next
    // pass.
    tank.update(500);
    EXPECT_EQ(tank.getTime(), 250u);
    expectPose(tank.getPartTransformations(), frameOf("anmSwing", 250));
    // The query takes the name without the anm prefix that queueAnimation needs.
    EXPECT_TRUE(tank.isAnimationPlaying("Swing"));
}

TEST_F(ModelEntityTest, HoldModeKeepsTheLastPoseUntilTheQueueIsCleared) {
    ModelEntity tank(Vector(0, 0, 0), "mdlTank");
    tank.queueAnimation("anmSwing", ModelEntity::HOLD);
    // Landing exactly on the end keeps 750 as the time; it does not wrap to 0.
    tank.update(750);
    EXPECT_EQ(tank.getTime(), 750u);
    // Further steps, short or longer than the whole animation, leave the time pinned at the end.
    for (unsigned int elapsed : {150u, 100u, 1000u}) {
        tank.update(elapsed);
        EXPECT_EQ(tank.getTime(), 750u);
        expectPose(tank.getPartTransformations(), frameOf("anmSwing", 750));
    }
    EXPECT_NEAR(tank.getPartTransformations().at("mshTurret")[12], 60, 1e-4);
    tank.clearAnimations();
    EXPECT_EQ(tank.getTime(), 0u);
    EXPECT_FALSE(tank.isAnimationPlaying("Swing"));
    expectPose(tank.getPartTransformations(), restPose());
}

TEST_F(ModelEntityTest, OnceModeShowsTheFirstPoseOnceThenPlaysTheNextAnimation) {
    ModelEntity tank(Vector(0, 0, 0), "mdlTank");
    tank.queueAnimation("anmSwing", ModelEntity::ONCE);
    tank.queueAnimation("anmNod", ModelEntity::ONCE);
    tank.update(500);
    // 500 + 300 = 800 passes the end of the first animation. The excess 50 is dropped and the time
    // restarts at 0. For this one update the pose is the finished animation's first, although the
    // next one already counts as playing.
    tank.update(300);
    EXPECT_EQ(tank.getTime(), 0u);
    expectPose(tank.getPartTransformations(), frameOf("anmSwing", 0));
    EXPECT_TRUE(tank.isAnimationPlaying("Nod"));
    // The second animation starts from 0, so its turret stands at 100 * 0.03 = 3 along y.
    tank.update(100);
    EXPECT_EQ(tank.getTime(), 100u);
    expectPose(tank.getPartTransformations(), frameOf("anmNod", 100));
    EXPECT_NEAR(tank.getPartTransformations().at("mshTurret")[13], 3, 1e-4);

    // The last one returns to the rest pose at once.
    tank.update(901);
    EXPECT_EQ(tank.getTime(), 0u);
    EXPECT_FALSE(tank.isAnimationPlaying(""));
    expectPose(tank.getPartTransformations(), restPose());
}

TEST_F(ModelEntityTest, ClearingAnIdleEntityResetsTheTimeAndKeepsThePose) {
    ModelEntity tank(Vector(0, 0, 0), "mdlTank");
    Matrix moved;
    moved[12] = 7;
    // The map is returned by reference, so this writes into the entity's own pose, and a reset to
    // the rest pose would be noticed.
    tank.getPartTransformations()["mshTurret"] = moved;
    tank.clearAnimations();
    EXPECT_EQ(tank.getTime(), 0u);
    EXPECT_EQ(tank.getPartTransformations().at("mshTurret")[12], 7);
    // Idle, updates change nothing either.
    tank.update(100);
    EXPECT_EQ(tank.getTime(), 0u);
    EXPECT_EQ(tank.getPartTransformations().at("mshTurret")[12], 7);
}

TEST_F(ModelEntityTest, TheBoundingRadiusReachesTheFarthestPartAndGrowsWithTheLargestScale) {
    ModelEntity tank(Vector(300, 0, 0), "mdlTank");
    tank.queueAnimation("anmSwing", ModelEntity::LOOP);
    tank.update(500);
    // The turret's sphere about (5, 5) moved by (40, 5) reaches beyond the hull's about (10, 5).
    const float reach = std::hypot(45.0f, 10.0f) + std::sqrt(50.0f);
    // The turret gives about 46.1 + 7.07 = 53.2, the hull about 11.2 + 11.2 = 22.4. The entity's
    // position at x = 300 plays no part, as the radius is measured from its own origin.
    EXPECT_NEAR(tank.getBoundingRadius(), reach, 1e-3);
    tank.setScale(Vector(1, 3, 2));
    // The largest of the factors 1, 3 and 2 scales the whole reach; the tolerance is tripled with
    // it.
    EXPECT_NEAR(tank.getBoundingRadius(), 3 * reach, 3e-3);

    ModelEntity empty(Vector(300, 0, 0), "");
    EXPECT_EQ(empty.getBoundingRadius(), 0);
}

TEST_F(ModelEntityTest, TransformersFollowTheEntityOrOnePartOfItsPose) {
    ModelEntity tank(Vector(100, 50, 0), "mdlTank");
    tank.setScale(Vector(2, 2, 1));
    tank.queueAnimation("anmSwing", ModelEntity::LOOP);
    tank.update(500);
    const Matrix part = tank.getPartTransformations().at("mshTurret");

    // An empty part name means the entity itself, so the transformer returns its placement.
    expectMatrix(elementsOf(ModelTransformer("", &tank).getTransformation()),
                 elementsOf(tank.getTransformation()));
    const Matrix turret = ModelTransformer("mshTurret", &tank).getTransformation();
    // The placement must stand on the left: the part's offset is then scaled before the entity's
    // position is added, giving 100 + 2 * 40 = 180. The other order would give 40 + 100 = 140.
    expectMatrix(elementsOf(turret), elementsOf(tank.getTransformation() * part));
    EXPECT_NEAR(turret[12], 100 + 2 * 40, 1e-3);
    expectMatrix(elementsOf(tank.getPartTransformation("mshTurret")), elementsOf(turret));
    expectMatrix(elementsOf(ModelTransformer("mshNone", &tank).getTransformation()), IDENTITY);

    ModelEntity empty(Vector(100, 50, 0), "");
    // Following the whole entity works without a model, while a named part that does not exist
    // gives the identity.
    expectMatrix(elementsOf(ModelTransformer("", &empty).getTransformation()),
                 elementsOf(empty.getTransformation()));
    expectMatrix(elementsOf(ModelTransformer("mshTurret", &empty).getTransformation()), IDENTITY);
}

TEST_F(ModelEntityTest, AnEmptyModelNameDrawsNothingAndAMissingOneIsTheRegistrysError) {
    ModelEntity nothing(Vector(100, 50, 0), "");
    EXPECT_EQ(nothing.getModelName(), "");
    EXPECT_TRUE(nothing.getPartTransformations().empty());
    nothing.setShader("glsPaint");
    nothing.setTexture("tWhite", 0);
    display().clear();
    nothing.render();
    EXPECT_EQ(readPixels().count(BLACK), 1024L * 768);

    // Setting a model on the empty entity fills its part map with the rest pose at once.
    nothing.setModel("mdlTank");
    expectPose(nothing.getPartTransformations(), restPose());
    expectMissing([] { ModelEntity missing(Vector(0, 0, 0), "mdlNone"); }, "mdlNone");
    // An unknown animation can be queued; its name is looked up at the update. A missing model, by
    // contrast, already fails in the constructor.
    nothing.queueAnimation("anmNone", ModelEntity::LOOP);
    expectMissing([&] { nothing.update(10); }, "anmNone");
}

}  // namespace
}  // namespace nuvra::scene::test
