#pragma once

#include <vector>

#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/MeshEntity.h"

namespace veltrane::client::scene {

// The hexagon outlines of the territories in view, 24 units above their
// plane, while "gGrid" is on: each territory draws the three edges of its
// hexagon on the negative-x side (the shared mesh "mshGrid"), and its
// neighbours' strips close the pattern, so edges along the map's positive-x
// border and beside a culled territory stay open. The lines go twice, wide
// and faint, then thin and darker, with the renderer's colour and no shader
// or texture. One mesh entity per territory, owned, not linked as children.
class GridView : public nuvra::scene::Container {
public:
    // Registers "mshGrid" in place of any mesh of that name.
    GridView();
    ~GridView() override;
    GridView(const GridView&) = delete;
    GridView& operator=(const GridView&) = delete;

    // One outline per territory of the current world, in place of those before.
    void build();
    void render() override;

    const std::vector<nuvra::scene::MeshEntity*>& getGridMeshes() const { return gridMeshes; }

private:
    void clear();

    // Owned, by territory index.
    std::vector<nuvra::scene::MeshEntity*> gridMeshes;
};

}  // namespace veltrane::client::scene
