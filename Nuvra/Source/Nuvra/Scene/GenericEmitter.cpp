#include "Nuvra/Scene/GenericEmitter.h"

#include <algorithm>
#include <cmath>

#include "Nuvra/Core/Random.h"
#include "Nuvra/Scene/Transformer.h"

namespace nuvra::scene {

GenericEmitter::GenericEmitter(const core::Entity& entity) : Component(entity) { setUpdateEnabled(true); }

bool GenericEmitter::isVisible() const { return owner == nullptr || owner->isVisible(); }

core::Entity GenericEmitter::getSpawnEntity() const {
    core::Matrix placement = getTransformation() * emit().getTransformation();
    // What the emitter follows places it, and with it the emission point.
    if (transformer != nullptr) {
        placement = transformer->getTransformation() * placement;
    } else if (owner != nullptr) {
        placement = owner->getTransformation() * placement;
    }
    return core::Entity(placement);
}

void GenericEmitter::setRate(unsigned int count, unsigned int intervalMilliseconds) {
    particlesPerBurst = count;
    interval = intervalMilliseconds;
}

void GenericEmitter::setActive(bool value) {
    if (value && !active) {
        clock = time;
    }
    if (!value) {
        emissionTimes.clear();
    }
    active = value;
}

void GenericEmitter::scheduleBurst(unsigned int count, unsigned int intervalMilliseconds) {
    for (unsigned int emission = 0; emission < count; ++emission) {
        emissionTimes.push_back(clock + core::getRandomInteger(intervalMilliseconds));
    }
    std::sort(emissionTimes.begin(), emissionTimes.end());
    clock += intervalMilliseconds;
}

void GenericEmitter::scheduleBursts() {
    // A window of 0 would never move the schedule forward.
    if (interval == 0) {
        return;
    }
    passDeadBursts();
    while (clock < time + interval && (burstCount > 0 || burstCount == -1)) {
        scheduleBurst(particlesPerBurst, interval);
        if (burstCount > 0) {
            --burstCount;
        }
    }
}

void GenericEmitter::passDeadBursts() {
    if (!longestLifetime || burstCount == 0 || burstCount < -1) {
        return;
    }
    // A window's particles are all dead once even its last time, at its end,
    // lies more than a lifetime back: the windows k = 0, 1, ... from the clock
    // with (k + 1) x interval < room.
    const double room = static_cast<double>(time) - *longestLifetime - static_cast<double>(clock);
    // Written so that a lifetime that is no number passes nothing over.
    if (!(room > interval)) {
        return;
    }
    std::uint64_t dead = static_cast<std::uint64_t>(std::ceil(room / interval)) - 1;
    if (burstCount > 0) {
        dead = std::min<std::uint64_t>(dead, static_cast<std::uint64_t>(burstCount));
        burstCount -= static_cast<std::int32_t>(dead);
    }
    clock += static_cast<std::uint32_t>(dead * interval);
}

void GenericEmitter::noteLifetime(float milliseconds) {
    longestLifetime = longestLifetime ? std::max(*longestLifetime, milliseconds) : milliseconds;
}

bool GenericEmitter::isScheduleBehind() const {
    return interval != 0 && static_cast<std::uint64_t>(clock) + interval < time;
}

bool GenericEmitter::takeDueEmission(std::uint32_t& emissionTime) {
    if (emissionTimes.empty() || emissionTimes.front() > time) {
        return false;
    }
    emissionTime = emissionTimes.front();
    emissionTimes.pop_front();
    return true;
}

}  // namespace nuvra::scene
