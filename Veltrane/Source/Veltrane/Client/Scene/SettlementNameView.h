#pragma once

#include <vector>

#include "Nuvra/Scene/Container.h"

namespace nuvra::scene {
class TextEntity;
class TextureEntity;
}  // namespace nuvra::scene

namespace veltrane::shared::world {
class Territory;
}

namespace veltrane::client::scene {

// The names of the settlements on their frames: for every settlement the
// frame "tCityNameFrame", 128 x 16 pixels, and over it the name in its
// owner's colour (white while unowned), both flat on the screen where a point
// just in front of the settlement and above it projects. Rebuilt at every
// refresh, so that the colours follow conquests and the alliance-colour
// setting; only the labels of the territories in view are drawn.
class SettlementNameView : public nuvra::scene::Container {
public:
    struct SettlementLabel {
        // Not owned.
        shared::world::Territory* territory;
        // Both owned.
        nuvra::scene::TextEntity* nameEntity;
        nuvra::scene::TextureEntity* frameEntity;
    };

    // The frame's size in pixels.
    static constexpr float frameWidth = 128;
    static constexpr float frameHeight = 16;

    SettlementNameView();
    ~SettlementNameView() override;
    SettlementNameView(const SettlementNameView&) = delete;
    SettlementNameView& operator=(const SettlementNameView&) = delete;

    // One label per named settlement of the current world, in place of those
    // before. A settlement without a name gets none; one whose name number
    // the language table lacks (a host's table may be longer) gets none
    // either, with a warning, and the others keep theirs.
    void build();
    void clear();
    // In the screen projection; the camera current before is current again after.
    void render() override;

    const std::vector<SettlementLabel>& getLabels() const { return labels; }
    // Where a settlement's label stands in the world.
    static nuvra::core::Vector getAnchor(const shared::world::Territory& territory);

private:
    std::vector<SettlementLabel> labels;
};

}  // namespace veltrane::client::scene
