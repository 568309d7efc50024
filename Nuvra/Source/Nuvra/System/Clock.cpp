#include "Nuvra/System/Clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>

namespace nuvra::system {

namespace {

// One epoch for the whole program, so a clock created anew after the
// singletons were destroyed goes on counting instead of starting again at 0.
std::chrono::steady_clock::time_point epoch() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

}  // namespace

std::atomic<Clock::TickSource*> Clock::tickSource{nullptr};

Clock::Clock() { epoch(); }

Clock::~Clock() = default;

unsigned int Clock::getTicks() const {
    if (TickSource* source = tickSource.load(std::memory_order_acquire)) {
        return source->getTicks();
    }
    auto elapsed = std::chrono::steady_clock::now() - epoch();
    return static_cast<unsigned int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Clock::delay(unsigned int milliseconds) {
    if (TickSource* source = tickSource.load(std::memory_order_acquire)) {
        source->delay(milliseconds);
        return;
    }
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal handler may interrupt the sleep; the rest is still slept.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void Clock::setTickSource(TickSource* source) { tickSource.store(source, std::memory_order_release); }

}  // namespace nuvra::system
