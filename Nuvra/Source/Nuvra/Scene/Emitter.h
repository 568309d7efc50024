#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Nuvra/Scene/GenericEmitter.h"
#include "Nuvra/Scene/ParticleDrawing.h"

namespace nuvra::scene {

// Walks the array once from the front and overwrites each dead particle with
// the last one, never shifting the array; a particle moved into a freed place
// is not looked at again in the same walk.
template <typename P>
void removeDeadParticles(std::vector<P>& particles) {
    for (std::size_t index = 0; index < particles.size(); ++index) {
        if (particles[index].getAge() > particles[index].getLifetime()) {
            particles[index] = particles.back();
            particles.pop_back();
        }
    }
}

// An emitter of particles of type P, started where the emission policy E
// says. P is a plain value with getAge and getLifetime in milliseconds (dead
// once the age exceeds the lifetime) and update taking the elapsed
// milliseconds; E is a copyable value whose constant emit returns an entity
// in emitter space. The particles lie by value in one array, in no fixed
// order: a dead one is overwritten by the last.
template <typename P, typename E>
class Emitter : public GenericEmitter {
public:
    Emitter(const core::Entity& entity, const E& emission) : GenericEmitter(entity), emission(emission) {}

    // Ages the living, then (while active) schedules and creates those due,
    // each aged at once by its lateness, then removes the dead.
    void update(unsigned int elapsedMilliseconds) override {
        advanceTime(elapsedMilliseconds);
        for (P& particle : particles) {
            particle.update(elapsedMilliseconds);
        }
        if (isActive()) {
            // A stall before the first particle: the particle made first tells
            // the lifetime by which the schedule passes over dead bursts.
            std::optional<P> first;
            if (!knowsLifetime() && isScheduleBehind()) {
                first = createParticle();
                noteLifetime(first->getLifetime());
            }
            scheduleBursts();
            std::uint32_t emissionTime = 0;
            while (takeDueEmission(emissionTime)) {
                particles.push_back(first ? *first : createParticle());
                first.reset();
                noteLifetime(particles.back().getLifetime());
                particles.back().update(getTime() - emissionTime);
            }
        }
        removeDeadParticles(particles);
    }

    core::Entity emit() const override { return emission.emit(); }

    const std::vector<P>& getParticles() const { return particles; }
    const E& getEmission() const { return emission; }

protected:
    // A new particle, usually at getSpawnEntity; it is updated before it is drawn.
    virtual P createParticle() = 0;

    // Reorders the array, for an emitter whose particles must be drawn in an
    // order of their own (back to front); the next removal of a dead one
    // disturbs it again.
    template <typename Order>
    void orderParticles(Order order) {
        std::sort(particles.begin(), particles.end(), order);
    }

    // The whole array in one call with the emitter's texture; false, with
    // nothing looked up or bound, when there is no particle.
    bool drawParticlesWith(const std::string& shader, unsigned int vertexBytes,
                           std::initializer_list<ParticleAttribute> attributes) const {
        if (particles.empty()) {
            return false;
        }
        drawParticles(shader, getTexture(), particles.data(), particles.size(), vertexBytes, attributes);
        return true;
    }

private:
    E emission;
    std::vector<P> particles;
};

}  // namespace nuvra::scene
