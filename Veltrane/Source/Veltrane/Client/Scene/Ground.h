#pragma once

#include <memory>
#include <vector>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"
#include "Veltrane/Client/Scene/Heightfield.h"

namespace veltrane::client::scene {

// The terrain of the current world: one height field over the whole
// territory grid, stamped from the height tiles by the territories' terrain,
// flattened under settlements and smoothed, and the one place where grid,
// height-field and world positions are converted. Each territory owns an
// 8 x 8 block of samples; odd rows are shifted by half a cell, which the 4
// extra columns hold, so that every sample lies at world
// (32 x column + 428, 32 x row + 428). Before the first build the field has
// no samples: heights read 0, surface points lie at z -24.
class Ground : public nuvra::core::Singleton<Ground> {
public:
    static constexpr unsigned int samplesPerCell = 8;
    // World units between neighbouring samples, of a territory's 256.
    static constexpr float sampleSpacing = 0.125f * 256;
    // World units of height 1.0 and the depth of height 0 below the
    // territories' plane: the terrain spans z -24 to 72.
    static constexpr float heightScale = 96;
    static constexpr float heightOffset = 24;
    // One territory cell around its centre, in world units, closed: its first
    // point again at the end.
    static const std::vector<nuvra::core::Vector> hexagonOutline;

    Ground();
    ~Ground() override;

    // The current world's terrain, replacing the previous one. A territory
    // whose tile variation names no tile is stamped from tile 0 with a
    // warning, since the variation is a game server's byte; without tile 0
    // the installation is damaged and the registry's error ends the build.
    void build();
    Heightfield* getHeightfield() const { return heightfield.get(); }

    nuvra::core::Vector toHeightfieldPosition(const nuvra::core::Vector& grid) const;
    nuvra::core::Vector toGridPosition(const nuvra::core::Vector& heightfieldPosition) const;
    // The cell of the grid position nearest to it, inside the grid.
    nuvra::core::Vector toGridCell(const nuvra::core::Vector& heightfieldPosition) const;
    // World positions on the terrain's surface.
    nuvra::core::Vector getHeightfieldSurfacePoint(const nuvra::core::Vector& heightfieldPosition) const;
    nuvra::core::Vector getSurfacePoint(const nuvra::core::Vector& grid) const;
    // Blended from the samples around, not normalized again.
    nuvra::core::Vector getNormal(const nuvra::core::Vector& grid) const;
    // A world-space difference in cells.
    static nuvra::core::Vector getCellOffset(const nuvra::core::Vector& a, const nuvra::core::Vector& b);

private:
    void stampTiles();
    void flattenSettlements();
    float toSurfaceHeight(float height) const { return height * heightScale - heightOffset; }

    std::unique_ptr<Heightfield> heightfield;
};

}  // namespace veltrane::client::scene
