#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "Nuvra/Scene/Component.h"

namespace nuvra::scene {

class Transformer;

// What every particle emitter has whatever its particles are: the schedule
// of bursts, the spawn placement and the settings. Each burst spreads its
// emission times at random over one window of the interval, and the schedule
// always reaches one window beyond the emitter's own time, which advances
// only through updates. After a stall (a long pass, or a long time hidden
// while updates stop) the bursts whose every particle would be dead on
// arrival, judged by the longest lifetime of the particles made so far, are
// passed over as if made: catching up costs one lifetime's worth of bursts,
// not the stall's. Random values come from the engine's generator, so a seed
// reproduces an emitter's run.
class GenericEmitter : public Component {
public:
    // Placed by the entity; updates are on.
    explicit GenericEmitter(const core::Entity& entity);

    // With an owner, whatever the owner says.
    bool isVisible() const override;

    // One emission point in emitter space.
    virtual core::Entity emit() const = 0;
    // The world placement of a new particle: the emission point placed by the
    // emitter, and that placed by the transformer when one is set, otherwise
    // by the owner when one is set.
    core::Entity getSpawnEntity() const;

    // An interval of 0 schedules nothing until it changes.
    void setRate(unsigned int particlesPerBurst, unsigned int intervalMilliseconds);
    // Bursts still to schedule; -1 for no limit, 0 to stop. Times already
    // scheduled still make their particles.
    void setBurstCount(std::int32_t count) { burstCount = count; }
    // Off drops the pending times; on again schedules from the current time,
    // so the span in between never gets bursts. Living particles go on either way.
    void setActive(bool value);
    bool isActive() const { return active; }
    // Neither is owned: whoever made them keeps them alive while they are set.
    void setOwner(Component* component) { owner = component; }
    Component* getOwner() const { return owner; }
    void setTransformer(Transformer* value) { transformer = value; }
    Transformer* getTransformer() const { return transformer; }
    void setTexture(const std::string& name) { texture = name; }
    const std::string& getTexture() const { return texture; }

    // Count emission times spread over the next window of the interval.
    void scheduleBurst(unsigned int count, unsigned int intervalMilliseconds);
    // Bursts until the schedule reaches one interval beyond the time, those
    // already dead passed over first.
    void scheduleBursts();

    std::uint32_t getTime() const { return time; }
    // Ascending.
    const std::deque<std::uint32_t>& getEmissionTimes() const { return emissionTimes; }

protected:
    void advanceTime(unsigned int elapsedMilliseconds) { time += elapsedMilliseconds; }
    // Takes the earliest pending time when it is not later than the emitter's.
    bool takeDueEmission(std::uint32_t& emissionTime);
    // Each particle made tells its lifetime, in milliseconds.
    void noteLifetime(float milliseconds);
    bool knowsLifetime() const { return longestLifetime.has_value(); }
    // Whether a whole window lies between the schedule and the time: a stall
    // that the next scheduling has to catch up with.
    bool isScheduleBehind() const;

private:
    // Moves the schedule past the bursts whose particles would all be dead by now.
    void passDeadBursts();

    std::uint32_t clock = 0;
    bool active = true;
    std::deque<std::uint32_t> emissionTimes;
    std::uint32_t interval = 1000;
    Component* owner = nullptr;
    std::uint32_t time = 0;
    std::int32_t burstCount = -1;
    std::optional<float> longestLifetime;
    std::uint32_t particlesPerBurst = 0;
    std::string texture;
    Transformer* transformer = nullptr;
};

}  // namespace nuvra::scene
