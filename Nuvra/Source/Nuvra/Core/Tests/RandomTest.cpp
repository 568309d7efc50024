/*
 * Checks that seeded random draws can be repeated, stay within their inclusive bounds and honour
 * the rules of permutations and keyed draws. The generator is shared by the whole process, so
 * tests reseed it before they draw. To compare sequences between processes, the program starts
 * itself as a child: an environment variable carries the seed, and an initializer that runs before
 * main prints the draws and exits. The parent then compares the printed texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

#include "Nuvra/Core/Random.h"
#include "Support/ChildProcess.h"

namespace nuvra::core {
namespace {

const char* const CHILD_SEED = "NUVRA_RANDOM_TEST_CHILD_SEED";
const char* const CHILD_CALLS_RAND = "NUVRA_RANDOM_TEST_CHILD_CALLS_RAND";

// When this test program is started as a child of the seed test, it prints its
// draws for the seed it was given and ends before any test runs.
const bool startedAsChild = [] {
    // The variable is what marks a child; without it the program goes on to run its tests as
    // usual.
    const char* seed = std::getenv(CHILD_SEED);
    if (seed == nullptr) {
        return false;
    }
    bool callsRand = std::getenv(CHILD_CALLS_RAND) != nullptr;
    seedRandom(static_cast<unsigned int>(std::strtoul(seed, nullptr, 10)));
    for (int i = 0; i < 1000; ++i) {
        if (callsRand) {
            // Disturbs the C library's generator before each draw, so equal output shows that the
            // draws do not depend on it.
            std::srand(static_cast<unsigned int>(i));
            static_cast<void>(std::rand());
        }
        // A blank follows each number, the last included, so the number of blanks equals the
        // number of draws.
        std::printf("%u ", getRandomInteger(999));
    }
    std::fflush(stdout);
    std::exit(0);
}();

std::string drawInChild(const std::string& seed, bool callsRand) {
    veltrane::test::ChildProcess::Options options;
    options.environment[CHILD_SEED] = seed;
    if (callsRand) {
        options.environment[CHILD_CALLS_RAND] = "1";
    }
    // On Linux this path leads to the running program itself, so the child is the same binary
    // wherever it was built.
    veltrane::test::ChildProcess child("/proc/self/exe", {}, options);
    EXPECT_EQ(child.wait(), 0);
    return child.getStandardOutput();
}

TEST(RandomTest, SeedGivesTheSameSequenceInEveryProcess) {
    std::string first = drawInChild("12345", false);
    std::string second = drawInChild("12345", true);
    std::string other = drawInChild("12346", false);
    // Makes sure the children printed their draws; two empty outputs would also compare equal.
    EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 1000);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST(RandomTest, ReseedingRestartsTheSequence) {
    seedRandom(77);
    std::vector<unsigned int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(getRandomInteger(1000000));
    }
    seedRandom(77);
    std::vector<unsigned int> again;
    for (int i = 0; i < 20; ++i) {
        again.push_back(getRandomInteger(1000000));
    }
    EXPECT_EQ(first, again);
}

TEST(RandomTest, DrawsStayWithinTheirRanges) {
    seedRandom(1);
    bool sawZero = false;
    bool sawOne = false;
    for (int i = 0; i < 200000; ++i) {
        // The bound is inclusive, so 0 leaves 0 as the one possible result.
        ASSERT_EQ(getRandomInteger(0), 0u);
        double fraction = getRandomFraction();
        ASSERT_GE(fraction, 0.0);
        ASSERT_LE(fraction, 1.0);
        // Both ends of the range can occur, so callers must be ready for exactly 0.0 and exactly
        // 1.0.
        sawZero = sawZero || fraction == 0.0;
        sawOne = sawOne || fraction == 1.0;
        double real = getRandomReal(-2, 3);
        ASSERT_GE(real, -2.0);
        ASSERT_LE(real, 3.0);
        ASSERT_LE(getRandomInteger(6), 6u);
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);
    // The number of possible values, 0xFFFFFFFF + 1, wraps to 0 in 32 bits.
    getRandomInteger(0xFFFFFFFFu);  // no division by zero
}

TEST(RandomTest, PermutationHoldsEveryNumberOnce) {
    // The argument is the largest number, not the length: 0 gives one element and 9 gives ten.
    EXPECT_EQ(getRandomPermutation(0), std::vector<unsigned int>{0});
    seedRandom(3);
    std::vector<unsigned int> permutation = getRandomPermutation(9);
    std::vector<unsigned int> sorted = permutation;
    // Once sorted, a duplicate or a gap shows up as a difference from 0 to 9.
    std::sort(sorted.begin(), sorted.end());
    std::vector<unsigned int> expected(10);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(sorted, expected);
    seedRandom(3);
    EXPECT_EQ(getRandomPermutation(9), permutation);
}

TEST(RandomTest, DifferentRandomIntegerNeverRepeatsUnderItsKey) {
    seedRandom(5);
    unsigned int previous = getDifferentRandomInteger("alternating", 1);
    for (int i = 0; i < 50; ++i) {
        unsigned int next = getDifferentRandomInteger("alternating", 1);
        // With just 0 and 1 to choose from, not repeating means strict alternation: after 0 comes
        // 1 - 0 = 1.
        EXPECT_EQ(next, 1 - previous);
        // A draw under another key in between must not change what is remembered for
        // "alternating".
        getDifferentRandomInteger("other", 1);
        previous = next;
    }
    unsigned int track = getDifferentRandomInteger("tracks", 4);
    for (int i = 0; i < 200; ++i) {
        unsigned int next = getDifferentRandomInteger("tracks", 4);
        ASSERT_LE(next, 4u);
        ASSERT_NE(next, track);
        track = next;
    }
    // With a bound of 0 there is no different number to give, so here the repeat is allowed and
    // the call must still return.
    EXPECT_EQ(getDifferentRandomInteger("single", 0), 0u);
    EXPECT_EQ(getDifferentRandomInteger("single", 0), 0u);
}

}  // namespace
}  // namespace nuvra::core
