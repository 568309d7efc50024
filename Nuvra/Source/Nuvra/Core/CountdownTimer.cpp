/*
 * Counts unsigned milliseconds down to 0 while active.
 */
#include "Nuvra/Core/CountdownTimer.h"

namespace nuvra::core {

CountdownTimer::CountdownTimer(unsigned int milliseconds)
    : initialTime(milliseconds), remainingTime(milliseconds), active(true) {}

void CountdownTimer::update(unsigned int elapsedMilliseconds) {
    if (active) {
        // Compared before subtracting because unsigned values wrap: with 5 left and 16 elapsed the
        // result is 0, not a huge number.
        remainingTime = elapsedMilliseconds < remainingTime ? remainingTime - elapsedMilliseconds : 0;
    }
}

}  // namespace nuvra::core
