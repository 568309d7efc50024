/*
 * Drives CountdownTimer with fixed steps passed to update, so the results do not depend on a real
 * clock.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/CountdownTimer.h"

namespace nuvra::core {
namespace {

TEST(CountdownTimerTest, CountsDownToZeroAndResets) {
    CountdownTimer timer(1000);
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(timer.isExpired());
    // From 1000, steps of 400 leave 600 and 200; the third is larger than the rest and must stop
    // at 0 instead of wrapping.
    const unsigned int remaining[] = {600, 200, 0};
    for (unsigned int expected : remaining) {
        timer.update(400);
        EXPECT_EQ(timer.getRemainingTime(), expected);
    }
    EXPECT_TRUE(timer.isExpired());
    timer.reset();
    EXPECT_EQ(timer.getRemainingTime(), 1000u);
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(timer.isExpired());
}

TEST(CountdownTimerTest, StoppedTimerKeepsItsTimeAndNeverExpires) {
    CountdownTimer timer(500);
    timer.stop();
    timer.update(400);
    EXPECT_EQ(timer.getRemainingTime(), 500u);
    // No time left is not enough: a stopped timer does not count as expired.
    timer.setRemainingTime(0);
    EXPECT_FALSE(timer.isExpired());
    timer.reset();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.getRemainingTime(), 500u);

    // The new initial time waits for the next reset: the remaining 500 stay, and the step of 100
    // leaves 400.
    timer.setInitialTime(2000);
    timer.start();
    timer.update(100);
    EXPECT_EQ(timer.getRemainingTime(), 400u);
    timer.reset();
    EXPECT_EQ(timer.getRemainingTime(), 2000u);
    EXPECT_EQ(timer.getInitialTime(), 2000u);
}

}  // namespace
}  // namespace nuvra::core
