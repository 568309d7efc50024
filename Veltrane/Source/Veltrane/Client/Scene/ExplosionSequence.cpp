/*
 * Turns a kind's ranges into one concrete explosion, places it over its territory and plays its
 * sound. Construction runs in a chain: the random look is drawn first because the base sequence
 * needs texture, duration and size, and the placement comes last because it reads the finished
 * size. Afterwards update advances the flip-book and starts the sound, while isVisible asks the
 * cull calculator about the territory.
 */
#include "Veltrane/Client/Scene/ExplosionSequence.h"

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::getRandomReal;
using nuvra::core::Singleton;
using nuvra::core::Vector;

// Along the rows, in territories: more towards the camera than away from it.
constexpr float ROW_OFFSET_BACK = -0.5f;
constexpr float ROW_OFFSET_FRONT = 0.3f;
// Of its height, the quad's centre above the ground.
constexpr float LIFT = 0.4f;
// The start sound goes with the first update that moves the time from 0.
constexpr unsigned int START = 1;

}  // namespace

ExplosionSequence::ExplosionSequence(unsigned int territoryID, const Kind& kind)
    : ExplosionSequence(territoryID, kind, drawLook(kind)) {}

// The kind is kept as a reference, so it must outlive the sequence: update still reads the sound's
// name from it.
ExplosionSequence::ExplosionSequence(unsigned int territoryID, const Kind& kind, const Look& look)
    // The camera's frame, so that the quad faces it; the position comes after.
    : SimpleSequence(Singleton<ScrollManager>::getInstance().getFocus(), look.texture, kind.columns,
                     kind.rows, look.duration, look.size),
      territoryID(territoryID),
      kind(kind) {
    placeOnTerritory();
}

ExplosionSequence::Look ExplosionSequence::drawLook(const Kind& kind) {
    Look look;
    // The cast drops the fraction, leaving whole milliseconds.
    look.duration = static_cast<unsigned int>(getRandomReal(kind.shortest, kind.longest));
    look.texture = drawName(kind.texture, kind.textures);
    const auto width = static_cast<float>(getRandomReal(kind.smallest, kind.largest));
    look.size = Vector(width, width * kind.heightFactor, 0);
    return look;
}

std::string ExplosionSequence::drawName(const char* stem, unsigned int variants) {
    // Checked first, since variants - 1 would wrap around for 0.
    if (variants == 0) {
        return stem;
    }
    // The upper bound is inclusive: 3 variants give the stem with 0, 1 or 2.
    return stem + std::to_string(nuvra::core::getRandomInteger(variants - 1));
}

void ExplosionSequence::placeOnTerritory() {
    const auto rowOffset = static_cast<float>(getRandomReal(ROW_OFFSET_BACK, ROW_OFFSET_FRONT));
    const auto columnOffset =
        static_cast<float>(getRandomReal(-kind.largestColumnOffset, kind.largestColumnOffset));
    const shared::world::Territory* territory =
        Singleton<shared::world::World>::getInstance().getTerritory(static_cast<int>(territoryID));
    // Both offsets are already drawn here, so an unknown territory uses up as many random numbers
    // as a known one.
    if (territory == nullptr) {
        return;
    }
    const Vector ground = Singleton<Ground>::getInstance().getSurfacePoint(
        territory->getPosition() + Vector(columnOffset, rowOffset, 0));
    // A quad of height 100 gets its centre 40 above the surface point.
    setPosition(ground + Vector(0, 0, LIFT * getSize().getY()));
}

bool ExplosionSequence::isVisible() const {
    return Singleton<CullCalculator>::getInstance().isVisible(territoryID);
}

void ExplosionSequence::update(unsigned int elapsedMilliseconds) {
    SimpleSequence::update(elapsedMilliseconds);
    if (hasPassed(START)) {
        Singleton<nuvra::audio::Mixer>::getInstance().playSoundAt(drawName(kind.sound, kind.sounds),
                                                                  getPosition(), "", false, "");
    }
}

}  // namespace veltrane::client::scene
