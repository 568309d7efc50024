#pragma once

#include <atomic>

#include "Nuvra/System/Clock.h"

// Time that moves only when a test moves it: installed as the clock's tick
// source for the lifetime of the object. A sleep advances the time by its
// length at once, so a paced loop runs at full speed on the test's schedule.
class ManualTicks : public nuvra::system::Clock::TickSource {
public:
    explicit ManualTicks(unsigned int start = 0);
    ~ManualTicks() override;

    ManualTicks(const ManualTicks&) = delete;
    ManualTicks& operator=(const ManualTicks&) = delete;

    void set(unsigned int ticks);
    void advance(unsigned int milliseconds);
    // The total of every sleep the code under test asked for.
    unsigned int getSleptTime() const;

    unsigned int getTicks() override;
    void delay(unsigned int milliseconds) override;

private:
    std::atomic<unsigned int> ticks;
    std::atomic<unsigned int> sleptTime{0};
};
