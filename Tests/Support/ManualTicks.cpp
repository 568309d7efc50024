/*
 * Keeps a tick count that the clock reads while the object lives; destruction sets the source to
 * null, not to an earlier one.
 */
#include "Support/ManualTicks.h"

ManualTicks::ManualTicks(unsigned int start) : ticks(start) { nuvra::system::Clock::setTickSource(this); }

ManualTicks::~ManualTicks() { nuvra::system::Clock::setTickSource(nullptr); }

void ManualTicks::set(unsigned int newTicks) { ticks = newTicks; }

void ManualTicks::advance(unsigned int milliseconds) { ticks += milliseconds; }

unsigned int ManualTicks::getSleptTime() const { return sleptTime; }

unsigned int ManualTicks::getTicks() { return ticks; }

void ManualTicks::delay(unsigned int milliseconds) {
    // Nothing blocks: from 100, a delay of 20 gives 120.
    sleptTime += milliseconds;
    ticks += milliseconds;
}
