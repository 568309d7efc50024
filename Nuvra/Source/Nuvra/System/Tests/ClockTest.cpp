/*
 * Checks that ticks never fall, that a delay lasts at least as long as asked, and that an
 * installed tick source replaces real time for as long as it lives.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/System/Clock.h"
#include "Support/ManualTicks.h"

namespace nuvra::system {
namespace {

Clock& clock() { return core::Singleton<Clock>::getInstance(); }

TEST(ClockTest, TicksNeverGoBackAlsoWhenTheClockIsCreatedAnew) {
    unsigned int previous = clock().getTicks();
    for (int reading = 0; reading < 100000; ++reading) {
        unsigned int now = clock().getTicks();
        ASSERT_GE(now, previous);
        previous = now;
    }
    // The delay makes the old clock advance, so a new one that started again from zero would fall
    // short of previous + 5.
    clock().delay(5);
    core::SingletonManager::getInstance().destroyAll();
    EXPECT_GE(clock().getTicks(), previous + 5);
}

TEST(ClockTest, DelayBlocksAtLeastItsTime) {
    unsigned int ticksBefore = clock().getTicks();
    auto before = std::chrono::steady_clock::now();
    clock().delay(30);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
    EXPECT_GE(clock().getTicks() - ticksBefore, 30u);
}

TEST(ClockTest, AnInstalledTickSourceAnswersAndSleepsUntilItIsRemoved) {
    unsigned int realBefore = clock().getTicks();
    {
        // This start lies 96 below the 32-bit limit, so the 60000 ms delay wraps the ticks to
        // 59904.
        ManualTicks ticks(4294967200u);
        EXPECT_EQ(clock().getTicks(), 4294967200u);
        clock().delay(60000);
        EXPECT_EQ(clock().getTicks(), 4294967200u + 60000u);
        EXPECT_EQ(ticks.getSleptTime(), 60000u);
    }
    // Leaving the block destroyed the source, so real ticks answer again.
    EXPECT_GE(clock().getTicks(), realBefore);
}

}  // namespace
}  // namespace nuvra::system
