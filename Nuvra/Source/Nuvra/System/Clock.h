#pragma once

#include <atomic>

#include "Nuvra/Core/Singleton.h"

namespace nuvra::system {

// The program's one source of time: milliseconds since the program first asked
// for them, and sleeping. Usable from any thread. It runs on the system's
// monotonic clock, so it starts no timer thread and never goes back when the
// wall clock is set.
class Clock : public nuvra::core::Singleton<Clock> {
public:
    // What a test installs in place of real time: it answers every tick query
    // and takes every sleep, so code paced by the clock runs at the test's pace.
    class TickSource {
    public:
        virtual ~TickSource() = default;
        virtual unsigned int getTicks() = 0;
        virtual void delay(unsigned int milliseconds) = 0;
    };

    Clock();
    virtual ~Clock();

    // Wraps after 2^32 ms (about 49.7 days).
    unsigned int getTicks() const;
    // Blocks the calling thread.
    void delay(unsigned int milliseconds);

    // Null restores real time. The source is not owned; it must stay alive
    // until it is replaced.
    static void setTickSource(TickSource* source);

private:
    static std::atomic<TickSource*> tickSource;
};

}  // namespace nuvra::system
