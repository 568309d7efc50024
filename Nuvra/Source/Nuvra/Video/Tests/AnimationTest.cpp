/*
 * Checks how an Animation turns the key frames of an ".anm" file into one matrix per mesh for a
 * given time. The fixture first builds a two-part ship, because each pose is read against the rest
 * transformation of the mesh it moves. Each test then writes a small file, loads it and compares
 * getFrame() at chosen milliseconds. Bad headers and unknown parts must throw, while poses that
 * cannot be placed are only skipped with a log line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Video/Animation.h"
#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/Model.h"
#include "Nuvra/Video/Tests/Support/ModelFileTest.h"

namespace nuvra::video::test {
namespace {

using core::Matrix;
using ::testing::EndsWith;

// "Hull" rests turned a quarter about z at (1, 2, 3); "Flag" rests unturned at (0, 0, 50).
const std::string SHIP =
    "[Origins]\n"
    "Hull = 1 2 3 0 0 0.7071068 0.7071068 0 0 0\n"
    "Flag = 0 0 50 0 0 0 1 0 0 0\n"
    "[Hull]\n"
    "Vertex0 = 0 0 0\nVertex1 = 100 0 0\nVertex2 = 0 100 0\n"
    "Face0 = 0 1 2\n"
    "[Flag]\n"
    "Vertex0 = 0 0 0\nVertex1 = 10 0 0\nVertex2 = 0 10 0\n"
    "Face0 = 0 1 2\n";

// The rest pose, the rest pose moved to x 11, and unturned at (1, 2, 3).
const std::string SAILING =
    "Ignored = before any section\n"
    "[Header]\n"
    "Frames = 3\n"
    "FrameRate = 4\n"
    "Comment = ignored\n"
    "[Hull]\n"
    "Pose0 = 1 2 3 0 0 0.7071068 0.7071068 0 0 0\n"
    "Pose1 = 11 2 3 0 0 0.7071068 0.7071068 0 0 0\n"
    "Pose2 = 1 2 3 0 0 0 1 0 0 0\n";

// Relies on a new Matrix being the identity, so only the move has to be written. Elements 12 to 14
// hold it, as in OpenGL's column-major layout.
Matrix translation(float x, float y, float z) {
    Matrix matrix;
    matrix[12] = x;
    matrix[13] = y;
    matrix[14] = z;
    return matrix;
}

// Keeps the ship alive for the length of each test: loading it registers "mshHull" and "mshFlag",
// which the sections [Hull] and [Flag] of the animation files refer to. It is made once the window
// exists and released before the window goes.
class AnimationTest : public ModelFileTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ship = std::make_unique<Model>("mdlShip", write("Ship.mdl", SHIP));
    }
    void TearDown() override {
        ship.reset();
        WindowTest::TearDown();
    }

    static const Matrix& restOf(const std::string& mesh) { return meshes().get(mesh).getTransformation(); }

    // The frame names exactly these meshes, with these matrices.
    static void expectFrame(const FrameMap& frame, const FrameMap& expected) {
        // Must be an ASSERT: the loop below stops only at the end of the actual frame, so a
        // shorter expected map would be read past its end.
        ASSERT_EQ(frame.size(), expected.size());
        for (auto actual = frame.begin(), wanted = expected.begin(); actual != frame.end();
             ++actual, ++wanted) {
            EXPECT_EQ(actual->first, wanted->first);
            expectMatrix(actual->second, wanted->second);
        }
    }

    std::unique_ptr<Model> ship;
};

// Every matrix of a frame is the move from the rest pose, not the pose itself. The hull rests at x
// 1 and key frame 1 puts it at x 11 with the same turn, so the expected matrix is a plain
// translation by 10.
TEST_F(AnimationTest, KeyFramesMovePartsFromTheirRestPosesAndFramesBetweenThemAreInterpolated) {
    const Animation sailing("anmSailing", write("Sailing.anm", SAILING));
    // Three key frames at 4 a second: 3 * 1000 / 4 = 750 milliseconds.
    EXPECT_EQ(sailing.getDuration(), 750u);
    // Neither the key before the first section nor the unknown "Comment" in the header is worth a
    // warning.
    EXPECT_EQ(countLogLines(": Warning: "), 0);

    // The rest pose itself is no move at all.
    expectFrame(sailing.getFrame(0), {{"mshHull", Matrix()}});
    // Key frames lie evenly from 0 to the duration: 375 is key frame 1.
    expectFrame(sailing.getFrame(375), {{"mshHull", translation(10, 0, 0)}});
    // 75 is a fifth of the 375 milliseconds between key frames 0 and 1, so the hull has made a
    // fifth of its 10 units.
    EXPECT_NEAR(sailing.getFrame(75).at("mshHull")[12], 2, 1e-6);

    // The last key frame applied to the rest pose is the pose of the file.
    const Matrix last = sailing.getFrame(750).at("mshHull");
    // The frame's matrix goes on the left: it is the pose times the inverse of the rest pose, so
    // multiplying by the rest pose gives the pose back.
    expectMatrix(last * restOf("mshHull"), translation(1, 2, 3));
    // The animation repeats every 751 milliseconds.
    expectFrame(sailing.getFrame(751), {{"mshHull", Matrix()}});
    // 1126 modulo 751 is 375, which is key frame 1 again.
    expectFrame(sailing.getFrame(751 + 375), {{"mshHull", translation(10, 0, 0)}});
}

// Only the number at the end of a pose key counts, so "K0", "Frame0" and "Pose0" all mean key
// frame 0. The poses here also leave out the last three numbers, which is allowed.
TEST_F(AnimationTest, PartsOnlyOneKeyFrameNamesHoldStillThenVanishAndLaterEntriesReplaceEarlierOnes) {
    // "Frame0" replaces "K0" for the flag: 80 less the rest height of 50 gives the 30 expected
    // below, where "K0" would have given 20. The hull's first "Pose0" must not survive the second
    // "Frames", or the hull would turn up in key frame 0.
    const Animation waving("anmWaving", write("Waving.anm",
                                              "[Header]\n"
                                              "FrameRate = 8\n"
                                              "Frames = 4\n"
                                              "[Hull]\n"
                                              "Pose0 = 1 2 3 0 0 0 1 0 0 0\n"
                                              "[Header]\n"
                                              // A second count discards every pose read so far.
                                              "Frames = 2\n"
                                              "[Flag]\n"
                                              "K0 = 0 0 70 0 0 0 1\n"
                                              "Frame0 = 0 0 80 0 0 0 1\n"
                                              "[Hull]\n"
                                              "Pose1 = 11 2 3 0 0 0.7071068 0.7071068\n"));
    // The second count is the one used: 2 * 1000 / 8 = 250, where the first would have given 500.
    EXPECT_EQ(waving.getDuration(), 250u);
    // The flag holds key frame 0 until the next key frame, which does not name
    // it; the hull, only in key frame 1, is left out until then.
    expectFrame(waving.getFrame(0), {{"mshFlag", translation(0, 0, 30)}});
    // One millisecond before key frame 1. With no second pose to blend towards, the flag has not
    // moved at all.
    expectFrame(waving.getFrame(249), {{"mshFlag", translation(0, 0, 30)}});
    // The duration itself still belongs to the animation and shows the last key frame; the repeat
    // starts one millisecond later.
    expectFrame(waving.getFrame(250), {{"mshHull", translation(10, 0, 0)}});
}

// These mistakes make the constructor throw, unlike the broken poses further down, which cost only
// their own line.
TEST_F(AnimationTest, FilesThatNameUnknownPartsOrHoldBadNumbersMakeNoAnimation) {
    struct Case {
        std::string contents;
        std::string failure;
    };
    // A section's name gets the prefix "msh" before the lookup, hence "mshGhost". The case "2.5"
    // shows that the frame rate has to be a whole number.
    const Case cases[] = {
        {"[Header]\nFrames = 1\n[Ghost]\nPose0 = 0 0 0 0 0 0 1 0 0 0\n",
         ": Error: \"mshGhost\" does not exist."},
        {"[Header]\nFrames = x\n", ": Error: Casting of \"x\" failed."},
        {"[Header]\nFrameRate = 2.5\n", ": Error: Casting of \"2.5\" failed."},
        // A pose key needs its key frame's number.
        {"[Header]\nFrames = 1\n[Hull]\nPose = 1 2 3 0 0 0 1 0 0 0\n", ": Error: Casting of \"\" failed."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.contents);
        std::unique_ptr<Animation> animation;
        // failureOf() gives the message of what the lambda throws. Only its end is compared,
        // because the start tells where the error arose.
        EXPECT_THAT(failureOf([&] {
                        animation = std::make_unique<Animation>("anmBad", write("Bad.anm", each.contents));
                    }),
                    EndsWith(each.failure));
        // The throw comes before the assignment, so the pointer is still null.
        EXPECT_EQ(animation, nullptr);
    }
}

// The limit is tried from both sides, with 10001 refused and 10000 taken. 4294967295 is the
// largest 32-bit unsigned value, so it passes the number cast and has to be stopped by the limit.
TEST_F(AnimationTest, AKeyFrameCountBeyondTenThousandIsSkippedWithoutMakingTheFrames) {
    for (const char* count : {"20000000", "4294967295", "10001"}) {
        SCOPED_TRACE(count);
        const std::string file = write(std::string("Long") + count + ".anm",
                                       std::string("[Header]\nFrames = ") + count +
                                           "\nFrameRate = 4\n[Hull]\nPose0 = 1 2 3 0 0 0 1 0 0 0\n");
        const Animation refused("anmLong", file);
        // With the count refused there are no key frames, so "Pose0" points at nothing and is
        // skipped as well.
        expectSkipped("Animation", file, {"Frames", "Pose0"});
        EXPECT_EQ(refused.getDuration(), 0u);
        EXPECT_TRUE(refused.getFrame(0).empty());
    }
    const Animation longest("anmLongest", write("Longest.anm", "[Header]\nFrames = 10000\nFrameRate = 4\n"));
    // 10000 * 1000 / 4 = 2500000. No pose is needed for a duration.
    EXPECT_EQ(longest.getDuration(), 2500000u);
}

TEST_F(AnimationTest, PosesThatPointNowhereAreSkippedAndEmptyAnimationsGiveEmptyOrStillFrames) {
    // One pose for each way to be skipped: "Early0" comes before there is a frame count, "Pose5"
    // lies beyond the three key frames, "Pose1" has six numbers where seven are the least, and
    // "Pose2" holds one that is no number. "Pose0" at the end shows that reading goes on after
    // them.
    const std::string skipping = write("Skipping.anm",
                                       "[Hull]\n"
                                       "Early0 = 1 2 3 0 0 0 1 0 0 0\n"
                                       "[Header]\n"
                                       "Frames = 3\n"
                                       "FrameRate = 30\n"
                                       "[Hull]\n"
                                       "Pose5 = 1 2 3 0 0 0 1 0 0 0\n"
                                       "Pose1 = 1 2 3 0 0 0\n"
                                       "Pose2 = 1 2 3 0 0 x 1\n"
                                       "Pose0 = 1 2 3 0 0 0.7071068 0.7071068\n");
    const Animation skipped("anmSkipping", skipping);
    expectSkipped("Animation", skipping, {"Early0", "Pose5", "Pose1", "Pose2"});
    // 3 * 1000 / 30 = 100, which puts the key frames at 0, 50 and 100.
    EXPECT_EQ(skipped.getDuration(), 100u);
    expectFrame(skipped.getFrame(0), {{"mshHull", Matrix()}});
    // Key frame 1 names nothing, so the hull holds still until key frame 1 and then is gone.
    expectFrame(skipped.getFrame(49), {{"mshHull", Matrix()}});
    EXPECT_TRUE(skipped.getFrame(50).empty());

    // This file is never written. Failing to open it is a warning and not an exception, so the
    // object exists with no key frames.
    const std::string missing = files / "Missing.anm";
    const Animation nothing("anmMissing", missing);
    EXPECT_EQ(countLogLines(
                  "virtual void nuvra::video::Animation::load(): Warning: Could not open animation file \"" +
                  missing + "\"."),
              1);
    EXPECT_EQ(nothing.getDuration(), 0u);
    EXPECT_TRUE(nothing.getFrame(0).empty());
    // Without key frames any time gives an empty frame, also one beyond the duration of 0.
    EXPECT_TRUE(nothing.getFrame(100).empty());

    const Animation still("anmStill", write("Still.anm",
                                            "[Header]\nFrames = 2\nFrameRate = 0\n"
                                            "[Hull]\n"
                                            "Pose0 = 11 2 3 0 0 0.7071068 0.7071068 0 0 0\n"
                                            "Pose1 = 1 2 3 0 0 0.7071068 0.7071068 0 0 0\n"));
    // A frame rate of 0 gives duration 0 instead of a division by zero. The animation then repeats
    // every millisecond, so each time falls on key frame 0 and "Pose1" is never shown.
    EXPECT_EQ(still.getDuration(), 0u);
    for (unsigned int time : {0u, 1u, 500u, 4294967295u}) {
        SCOPED_TRACE(time);
        expectFrame(still.getFrame(time), {{"mshHull", translation(10, 0, 0)}});
    }
}

}  // namespace
}  // namespace nuvra::video::test
