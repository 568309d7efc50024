#include <gtest/gtest.h>

#include <chrono>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/System/Clock.h"
#include "Nuvra/System/FrameLimiter.h"

namespace nuvra::system {
namespace {

using std::chrono::milliseconds;

// Bounds are generous where a loaded machine could only make a pass later.
milliseconds timeOf(FrameLimiter& limiter) {
    auto before = std::chrono::steady_clock::now();
    limiter.wait();
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - before);
}

struct PacingCase {
    unsigned int rate;
    int passes;
    milliseconds shortest;
    milliseconds longest;
};

TEST(FrameLimiterTest, PacesAnEmptyLoopAtTheRateOnAverage) {
    // 59 a second is a fractional period: the schedule has to carry the fractions.
    const PacingCase cases[] = {{50, 100, milliseconds(1980), milliseconds(2300)},
                                {59, 59, milliseconds(980), milliseconds(1150)}};
    for (const PacingCase& pacing : cases) {
        SCOPED_TRACE(pacing.rate);
        auto before = std::chrono::steady_clock::now();
        FrameLimiter limiter;
        limiter.setFrameRate(pacing.rate);
        for (int pass = 0; pass < pacing.passes; ++pass) {
            limiter.wait();
        }
        auto elapsed = std::chrono::steady_clock::now() - before;
        EXPECT_GE(elapsed, pacing.shortest);
        EXPECT_LE(elapsed, pacing.longest);
    }
}

TEST(FrameLimiterTest, RateZeroNeverSleeps) {
    FrameLimiter limiter;
    limiter.setFrameRate(0);
    auto before = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 10000; ++pass) {
        limiter.wait();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, milliseconds(500));
}

TEST(FrameLimiterTest, FirstPassIsCountedFromConstruction) {
    auto before = std::chrono::steady_clock::now();
    FrameLimiter limiter;
    limiter.setFrameRate(50);
    core::Singleton<Clock>::getInstance().delay(12);
    limiter.wait();
    // Counted from the first wait() instead, the pass would end after 32 ms.
    auto elapsed = std::chrono::steady_clock::now() - before;
    EXPECT_GE(elapsed, milliseconds(19));
    EXPECT_LE(elapsed, milliseconds(28));
}

TEST(FrameLimiterTest, PassAfterAnOverrunIsPacedFromThenWithoutCatchingUp) {
    FrameLimiter limiter;
    limiter.setFrameRate(50);
    limiter.wait();
    core::Singleton<Clock>::getInstance().delay(220);
    EXPECT_LT(timeOf(limiter), milliseconds(10));
    // Catching up the ten missed slots would let this pass through at once.
    milliseconds next = timeOf(limiter);
    EXPECT_GE(next, milliseconds(15));
    EXPECT_LE(next, milliseconds(60));
}

TEST(FrameLimiterTest, NewRateTakesEffectAtTheNextPass) {
    FrameLimiter limiter;
    limiter.setFrameRate(50);
    limiter.wait();
    limiter.wait();
    limiter.setFrameRate(25);
    milliseconds period = timeOf(limiter);
    EXPECT_GE(period, milliseconds(33));
    EXPECT_LE(period, milliseconds(80));
}

}  // namespace
}  // namespace nuvra::system
