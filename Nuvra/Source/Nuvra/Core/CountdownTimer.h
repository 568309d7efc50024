#pragma once

namespace nuvra::core {

// A countdown in milliseconds that its owner advances by each pass's elapsed time.
class CountdownTimer {
public:
    // Active, with the whole time remaining.
    explicit CountdownTimer(unsigned int milliseconds);

    unsigned int getInitialTime() const { return initialTime; }
    unsigned int getRemainingTime() const { return remainingTime; }
    bool isActive() const { return active; }
    void setInitialTime(unsigned int milliseconds) { initialTime = milliseconds; }
    void setRemainingTime(unsigned int milliseconds) { remainingTime = milliseconds; }

    void start() { active = true; }
    void stop() { active = false; }
    // The whole time remains again; running or stopped stays as it was.
    void reset() { remainingTime = initialTime; }
    // Counts down to 0 while active; a stopped timer keeps its time.
    void update(unsigned int elapsedMilliseconds);
    // A stopped timer never expires.
    bool isExpired() const { return active && remainingTime == 0; }

private:
    unsigned int initialTime;
    unsigned int remainingTime;
    bool active;
};

}  // namespace nuvra::core
