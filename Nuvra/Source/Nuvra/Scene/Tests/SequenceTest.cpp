/*
 * Checks how a sequence turns elapsed time into a pair of sheet frames, a blend weight and texture
 * offsets, first as plain values and then as pixels. The position in the run is time / duration *
 * (frames - 1): its whole part picks the frame, its fraction the weight of the next one. The value
 * tests run without the window fixture and call update step by step, so each expectation builds on
 * the time left by the steps before it. The drawing tests need the window, the shaders and the
 * sheet that their SetUp provides.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Nuvra/Scene/SimpleSequence.h"
#include "Nuvra/Scene/Tests/EntityWindowTest.h"
#include "Nuvra/Scene/Tests/Probe.h"
#include "Nuvra/Video/ShaderManager.h"

namespace nuvra::scene::test {
namespace {

using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;

// Width and height of one cell of the 3 x 3 sheet in texture coordinates.
constexpr float THIRD = 1.0f / 3;

struct Shown {
    unsigned int frame;
    unsigned int nextFrame;
    // Weight of nextFrame in the mix: 0 shows frame alone, 0.5 an even blend.
    float bias;
    // x and y are the cell offset of frame, z and w that of nextFrame.
    Vector offsets;
};

void expectShown(const Sequence& sequence, const Shown& expected) {
    EXPECT_EQ(sequence.getFrame(), expected.frame);
    EXPECT_EQ(sequence.getNextFrame(), expected.nextFrame);
    EXPECT_NEAR(sequence.getBias(), expected.bias, 1e-6);
    for (unsigned int component = 0; component < 4; ++component) {
        EXPECT_NEAR(sequence.getOffsets()[component], expected.offsets[component], 1e-6) << component;
    }
}

TEST(SequenceTest, FramesFollowTheTimeAndCrossFade) {
    Sequence sequence(originPlacement(), "tSheet", 3, 3, 800);
    EXPECT_TRUE(sequence.isUpdateEnabled());
    EXPECT_TRUE(sequence.isPlaying());
    EXPECT_FALSE(sequence.isLooping());
    expectShown(sequence, {0, 0, 0, Vector(0, 0, 0, 0)});

    // Nine frames make eight steps of 100, so time 100 is exactly frame 1 and time 250 is position
    // 2.5: frame 2, next 3, weight 0.5.
    sequence.update(100);
    expectShown(sequence, {1, 1, 0, Vector(THIRD, 0, THIRD, 0)});
    sequence.update(150);
    EXPECT_EQ(sequence.getTime(), 250u);
    expectShown(sequence, {2, 3, 0.5f, Vector(2 * THIRD, 0, 0, THIRD)});
    // The update went from 100 to 250; the start is excluded and the end included, so adjoining
    // updates never report one moment twice.
    EXPECT_TRUE(sequence.hasPassed(101));
    EXPECT_TRUE(sequence.hasPassed(250));
    EXPECT_FALSE(sequence.hasPassed(100));
    EXPECT_FALSE(sequence.hasPassed(251));

    sequence.update(350);
    // Frame 6 is column 0 of row 2, as 6 = 2 * 3 + 0.
    expectShown(sequence, {6, 6, 0, Vector(0, 2 * THIRD, 0, 2 * THIRD)});
    // 600 + 1000 overshoots, and without looping the time stops at the duration.
    sequence.update(1000);
    EXPECT_EQ(sequence.getTime(), 800u);
    expectShown(sequence, {8, 8, 0, Vector(2 * THIRD, 2 * THIRD, 2 * THIRD, 2 * THIRD)});
    EXPECT_TRUE(sequence.hasPassed(800));
    // Standing at the end, no moment passes.
    sequence.update(100);
    EXPECT_FALSE(sequence.hasPassed(800));
}

TEST(SequenceTest, ALoopingSequenceStartsAgainAndNoMomentPassesInThatUpdate) {
    Sequence sequence(originPlacement(), "tSheet", 3, 3, 800);
    sequence.setLooping(true);
    sequence.update(750);
    // 750 + 300 = 1050, which wraps to 250.
    sequence.update(300);
    EXPECT_EQ(sequence.getTime(), 250u);
    expectShown(sequence, {2, 3, 0.5f, Vector(2 * THIRD, 0, 0, THIRD)});
    // The moments lie on both sides of the wrap: 751 and 800 follow the old time, 0 to 250 lead up
    // to the new one.
    for (unsigned int moment : {0u, 100u, 250u, 751u, 800u}) {
        EXPECT_FALSE(sequence.hasPassed(moment)) << moment;
    }
    // A pass longer than two runs still lands inside the run.
    sequence.update(2000);
    // 250 + 2000 = 2250, less two runs of 800, leaves 650.
    EXPECT_EQ(sequence.getTime(), 650u);
}

TEST(SequenceTest, AStoppedSequenceKeepsItsTimeAndItsLastAnswer) {
    Sequence sequence(originPlacement(), "tSheet", 3, 3, 800);
    sequence.update(100);
    sequence.setPlaying(false);
    sequence.update(300);
    EXPECT_EQ(sequence.getTime(), 100u);
    // The ignored update leaves the interval of the last playing one, 0 to 100, in place.
    EXPECT_TRUE(sequence.hasPassed(100));
    expectShown(sequence, {1, 1, 0, Vector(THIRD, 0, THIRD, 0)});
    sequence.setPlaying(true);
    // A new duration does not rescale the time: 100 + 50 = 150 of 200 is position 6 of 8.
    sequence.setDuration(200);
    EXPECT_EQ(sequence.getDuration(), 200u);
    sequence.update(50);
    expectShown(sequence, {6, 6, 0, Vector(0, 2 * THIRD, 0, 2 * THIRD)});
}

TEST(SequenceTest, DegenerateSheetsShowFrameZero) {
    // A single frame leaves no step to move along, so half the duration still gives position 0.
    Sequence single(originPlacement(), "tSheet", 1, 1, 500);
    single.update(250);
    expectShown(single, {0, 0, 0, Vector(0, 0, 0, 0)});

    // Zero columns, rows and durations count as one.
    Sequence empty(originPlacement(), "tSheet", 0, 0, 0);
    empty.update(10);
    EXPECT_EQ(empty.getDuration(), 1u);
    expectShown(empty, {0, 0, 0, Vector(0, 0, 0, 0)});
    empty.setDuration(0);
    EXPECT_EQ(empty.getDuration(), 1u);

    // One column by two rows is two frames; the end of the run shows the second, half the sheet
    // down.
    Sequence row(originPlacement(), "tSheet", 0, 2, 100);
    row.update(100);
    expectShown(row, {1, 1, 0, Vector(0, 0.5f, 0, 0.5f)});
}

TEST(SequenceTest, ASimpleSequenceIsOneRectangleOverOneCell) {
    SimpleSequence sequence(originPlacement(), "tSheet", 3, 3, 800, Vector(40, 20));
    EXPECT_EQ(sequence.getSize(), Vector(40, 20));
    const std::vector<Sequence::Vertex>& vertices = sequence.getVertices();
    ASSERT_EQ(vertices.size(), 4u);
    // Each record is x, y, z, u, v. The rectangle stands in the plane x = 0 and its texture
    // coordinates span the first cell.
    const float expected[4][5] = {
        {0, -20, 10, 0, 0}, {0, 20, 10, THIRD, 0}, {0, 20, -10, THIRD, THIRD}, {0, -20, -10, 0, THIRD}};
    for (unsigned int record = 0; record < 4; ++record) {
        float actual[5];
        std::memcpy(actual, &vertices[record], sizeof(actual));
        for (unsigned int value = 0; value < 5; ++value) {
            EXPECT_FLOAT_EQ(actual[value], expected[record][value]) << record << ", " << value;
        }
    }
    // Five packed floats take 20 bytes; the memcpy above relies on that layout.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&vertices[1]) -
                  reinterpret_cast<const std::uint8_t*>(&vertices[0]),
              20);
}

class SequenceDrawingTest : public EntityWindowTest {
protected:
    void SetUp() override {
        EntityWindowTest::SetUp();
        addGameShaders();
        addRedBlueSheet();
    }

    // At the centre of the screen, facing the viewer of the screen projection.
    static core::Entity facingTheScreen() {
        // As the vertices lie in x = 0, the first axis points along screen z and the other two
        // along screen x and y.
        return core::Entity(Vector(512, 384, 0), Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0),
                            Vector(1, 1, 1));
    }
};

TEST_F(SequenceDrawingTest, HalfwayBetweenTwoFramesTheRectangleShowsTheirMix) {
    SimpleSequence sequence(facingTheScreen(), "tRedBlue", 2, 1, 800, Vector(40, 20));
    display().clear();
    sequence.render();
    EXPECT_EQ(readPixels().at(512, 384), video::test::RED);

    // Two frames make one step, so 400 of 800 is an even mix, about 128 of 255 in red and blue.
    sequence.update(400);
    display().clear();
    sequence.render();
    const veltrane::test::ScreenImage frame = readPixels();
    saveScreenshot("SequenceHalfwayFromRedToBlue");
    const Pixel centre = frame.at(512, 384);
    EXPECT_NEAR(centre.red, 128, 3);
    EXPECT_EQ(centre.green, 0);
    EXPECT_NEAR(centre.blue, 128, 3);
    EXPECT_EQ(frame.count(centre), 40 * 20);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Rendering must leave no shader program bound for whatever draws next.
    EXPECT_EQ(program, 0);
}

TEST_F(SequenceDrawingTest, AMissingShaderOrTextureIsTheRegistrysError) {
    SimpleSequence sequence(facingTheScreen(), "tMissing", 2, 1, 800, Vector(40, 20));
    expectMissing([&] { sequence.render(); }, "tMissing");
    // The texture is still missing here, so the shader's error must come first.
    Singleton<video::ShaderManager>::getInstance().remove("glsSequence");
    expectMissing([&] { sequence.render(); }, "glsSequence");
}

}  // namespace
}  // namespace nuvra::scene::test
