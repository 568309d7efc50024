#include <gtest/gtest.h>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/System/Clock.h"
#include "Nuvra/System/FrameLimiter.h"
#include "Support/ManualTicks.h"

namespace nuvra::system {
namespace {

// Time moves only by the limiter's sleeps and the test's own steps, so every
// figure is exact however busy the machine is.
class FrameLimiterTest : public ::testing::Test {
protected:
    // How long the limiter slept in one wait.
    unsigned int sleepOf(FrameLimiter& limiter) {
        unsigned int before = ticks.getSleptTime();
        limiter.wait();
        return ticks.getSleptTime() - before;
    }

    ManualTicks ticks{1000};
};

TEST_F(FrameLimiterTest, PacesAnEmptyLoopAtTheRateOnAverage) {
    struct PacingCase {
        unsigned int rate;
        int passes;
        unsigned int total;
    };
    // 59 a second is a fractional period: the schedule has to carry the fractions.
    for (const PacingCase& pacing : {PacingCase{50, 100, 2000}, PacingCase{59, 59, 1000}}) {
        SCOPED_TRACE(pacing.rate);
        unsigned int start = ticks.getTicks();
        FrameLimiter limiter;
        limiter.setFrameRate(pacing.rate);
        for (int pass = 0; pass < pacing.passes; ++pass) {
            unsigned int slept = sleepOf(limiter);
            // Whole milliseconds around the exact period.
            EXPECT_GE(slept, 1000 / pacing.rate);
            EXPECT_LE(slept, 1000 / pacing.rate + 1);
        }
        EXPECT_EQ(ticks.getTicks() - start, pacing.total);
    }
}

TEST_F(FrameLimiterTest, RateZeroNeverSleeps) {
    FrameLimiter limiter;
    limiter.setFrameRate(0);
    for (int pass = 0; pass < 10000; ++pass) {
        limiter.wait();
    }
    EXPECT_EQ(ticks.getSleptTime(), 0u);
}

TEST_F(FrameLimiterTest, FirstPassIsCountedFromConstruction) {
    FrameLimiter limiter;
    limiter.setFrameRate(50);
    ticks.advance(12);
    // Counted from the first wait() instead, it would sleep 20 ms.
    EXPECT_EQ(sleepOf(limiter), 8u);
}

TEST_F(FrameLimiterTest, PassAfterAnOverrunIsPacedFromThenWithoutCatchingUp) {
    FrameLimiter limiter;
    limiter.setFrameRate(50);
    limiter.wait();
    ticks.advance(220);
    EXPECT_EQ(sleepOf(limiter), 0u);
    // Catching up the ten missed slots would let this pass through at once.
    EXPECT_EQ(sleepOf(limiter), 20u);
}

TEST_F(FrameLimiterTest, NewRateTakesEffectAtTheNextPass) {
    FrameLimiter limiter;
    limiter.setFrameRate(50);
    limiter.wait();
    limiter.wait();
    limiter.setFrameRate(25);
    EXPECT_EQ(sleepOf(limiter), 40u);
}

TEST_F(FrameLimiterTest, AClockThatWrappedRestartsTheScheduleInsteadOfStalling) {
    ticks.set(4294967290u);
    FrameLimiter limiter;
    limiter.setFrameRate(50);
    // The schedule would otherwise lie some 49 days ahead.
    ticks.set(10);
    EXPECT_EQ(sleepOf(limiter), 0u);
    EXPECT_EQ(sleepOf(limiter), 20u);
}

}  // namespace
}  // namespace nuvra::system
