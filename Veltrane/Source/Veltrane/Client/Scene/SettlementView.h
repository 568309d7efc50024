#pragma once

#include <vector>

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

class CityMesh;

// The cities standing on their territories: one slot per territory of the
// world, in the order of its territories (so a slot's index is its
// territory's identifier), null where no settlement stands. The city meshes
// are owned but no children: only this view draws them, and only those of
// the territories in view. Their places hold until the next build.
class SettlementView : public nuvra::scene::Container {
public:
    SettlementView();
    ~SettlementView() override;
    SettlementView(const SettlementView&) = delete;
    SettlementView& operator=(const SettlementView&) = delete;

    // One city per settlement of the current world, in place of those before.
    void build();
    // Deletes every city mesh and leaves no slot.
    void clear();
    void render() override;

    const std::vector<CityMesh*>& getCityMeshes() const { return cityMeshes; }

private:
    // Owned.
    std::vector<CityMesh*> cityMeshes;
};

}  // namespace veltrane::client::scene
