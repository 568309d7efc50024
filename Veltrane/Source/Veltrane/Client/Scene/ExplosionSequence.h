#pragma once

#include <string>

#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/SimpleSequence.h"

namespace veltrane::client::scene {

// One explosion over a territory: a flip-book played once on a quad that
// faces the camera, standing on the terrain at a random point about the
// territory's centre with its own centre 0.4 of its height above the ground,
// and a sound at its start, played in the master group at its position in
// the first update that moves its time on. It is drawn only while its
// territory is in view but advances and sounds either way. Its kind fixes the
// ranges of its duration, size and place and its texture and sound.
class ExplosionSequence : public nuvra::scene::SimpleSequence {
public:
    // A family of names is the stem followed by a digit from 0 to variants - 1;
    // 0 variants: the stem alone.
    struct Kind {
        float shortest;
        float longest;
        const char* texture;
        unsigned int textures;
        unsigned int columns;
        unsigned int rows;
        float smallest;
        float largest;
        // Its height per width.
        float heightFactor;
        // From the territory's centre along the columns, in territories; along
        // the rows it lies from -0.5 to 0.3.
        float largestColumnOffset;
        const char* sound;
        unsigned int sounds;
    };

    unsigned int getTerritoryID() const { return territoryID; }

    bool isVisible() const override;
    void update(unsigned int elapsedMilliseconds) override;

protected:
    // Draws, in this order, the duration, the texture's digit and the size,
    // then the offset along the rows and along the columns. A territory the
    // world does not hold leaves it at the origin; its caller checks.
    ExplosionSequence(unsigned int territoryID, const Kind& kind);

private:
    struct Look {
        unsigned int duration;
        std::string texture;
        nuvra::core::Vector size;
    };

    ExplosionSequence(unsigned int territoryID, const Kind& kind, const Look& look);
    static Look drawLook(const Kind& kind);
    static std::string drawName(const char* stem, unsigned int variants);
    void placeOnTerritory();

    unsigned int territoryID;
    const Kind& kind;
};

}  // namespace veltrane::client::scene
