#pragma once

#include "Nuvra/Core/Singleton.h"

namespace nuvra::system {

// The program's one source of time: milliseconds since the timer started, and
// sleeping. Usable from any thread; it keeps no state of its own.
class Clock : public nuvra::core::Singleton<Clock> {
public:
    Clock();
    virtual ~Clock();

    // Wraps after 2^32 ms (about 49.7 days).
    unsigned int getTicks() const;
    // Blocks the calling thread.
    void delay(unsigned int milliseconds);
};

}  // namespace nuvra::system
