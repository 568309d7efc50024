#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "Nuvra/Network/MomentaryMutex.h"

namespace nuvra::network {
namespace {

// More threads than processors on most machines, so that some holders lose
// their processor while others wait: each still has the section to itself.
TEST(MomentaryMutexTest, HoldersHaveTheSectionToThemselves) {
    constexpr int holderCount = 16;
    constexpr long roundsPerHolder = 5000;
    MomentaryMutex mutex;
    long shared = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < holderCount; ++index) {
        threads.emplace_back([&] {
            for (long round = 0; round < roundsPerHolder; ++round) {
                std::lock_guard<MomentaryMutex> locked(mutex);
                // Read and written in two steps, so that an overlap loses counts.
                long seen = shared;
                std::this_thread::yield();
                shared = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(shared, holderCount * roundsPerHolder);
    ASSERT_TRUE(mutex.try_lock());
    std::thread other([&mutex] { EXPECT_FALSE(mutex.try_lock()); });
    other.join();
    mutex.unlock();
}

}  // namespace
}  // namespace nuvra::network
