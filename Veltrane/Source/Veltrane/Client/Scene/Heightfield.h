#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Nuvra/Core/Resource.h"
#include "Nuvra/Core/Vector.h"

namespace veltrane::client::scene {

// A grid of heights in [0, 1] with a normal and a tangent per sample, row by
// row: a terrain tile read from a ".hfd" file (16 x 16 samples of one byte
// each) or the whole world's terrain. Positions are sample coordinates
// (column, row; z ignored); a single sample is read and written at the
// nearest whole position, halves away from zero, and positions outside the
// grid reach its border samples. A field without samples reads 0, the
// upright normal and the default tangent everywhere and ignores writes.
class Heightfield : public nuvra::core::Resource {
public:
    static constexpr unsigned int TILE_SIZE = 16;

    // Reads the file at once when one is named.
    Heightfield(const std::string& name, const std::string& fileName);

    // A file that cannot be opened is warned about and leaves the field as it
    // was; a short file leaves the missing samples at 0.
    void load() override;

    const nuvra::core::Vector& getSize() const { return size; }
    // Every height becomes 0, every normal (0, 0, 1), every tangent (1, 0, 0).
    void setSize(const nuvra::core::Vector& value);
    // x into [0, width - 1], y into [0, height - 1].
    void clampPosition(nuvra::core::Vector& position) const;

    float getHeight(const nuvra::core::Vector& position) const;
    // Clamped into [0, 1].
    void setHeight(const nuvra::core::Vector& position, float height);
    const nuvra::core::Vector& getNormal(const nuvra::core::Vector& position) const;
    void setNormal(const nuvra::core::Vector& position, const nuvra::core::Vector& normal);
    const nuvra::core::Vector& getTangent(const nuvra::core::Vector& position) const;
    void setTangent(const nuvra::core::Vector& position, const nuvra::core::Vector& tangent);

    // Bilinear between the four samples around the position.
    float getInterpolatedHeight(const nuvra::core::Vector& position) const;
    // Blended like the heights, not normalized again.
    nuvra::core::Vector getInterpolatedNormal(const nuvra::core::Vector& position) const;
    // The largest of 0 and the four samples at the position's rounded-down
    // and rounded-up corners.
    float getCornerMaximum(const nuvra::core::Vector& position) const;
    // The mean of the sample and its neighbours to the right, below and below right.
    float getCellAverage(const nuvra::core::Vector& position) const;
    // Over the block from the truncated position to one sample further on
    // both axes: the lowest height (at most 1), the highest (at least 0), and
    // their difference times the factor.
    float getCellMinimum(const nuvra::core::Vector& position) const;
    float getCellMaximum(const nuvra::core::Vector& position) const;
    float getCellRange(const nuvra::core::Vector& position, float factor) const;

    const std::vector<float>& getHeights() const { return heights; }
    std::vector<float>& getHeights() { return heights; }

    // From the slopes to the four neighbours, with heights scaled by
    // heightScale against a sample spacing of 1; a flat field faces (0, 0, 1).
    void computeNormal(const nuvra::core::Vector& position, float heightScale);
    void computeNormals(float heightScale);
    // Across the normal and the grid's y axis, not normalized.
    void computeTangent(const nuvra::core::Vector& position);
    void computeTangents();

    void scaleHeight(const nuvra::core::Vector& position, float factor);
    // Stretches the heights so that the lowest becomes 0 and the highest 1; a
    // field of one height has nothing to stretch and stays as it is.
    void normalizeHeights();
    // Every height becomes round(factor x height), clamped into [0, 1].
    void quantize(float factor);
    // One pass of the 3-tap filter (1/4, 1/2, 1/4) along the rows, then one
    // along the columns in place, top row first, so that each row sees the
    // row above it already smoothed.
    void smooth();

private:
    unsigned int getWidth() const { return static_cast<unsigned int>(size.getX()); }
    unsigned int getHeightInSamples() const { return static_cast<unsigned int>(size.getY()); }
    // The nearest sample's index; only for a field with samples.
    std::size_t indexOf(const nuvra::core::Vector& position) const;
    // Of whole-numbered sample coordinates, clamped to the border.
    std::size_t indexOf(int column, int row) const;
    float heightAt(int column, int row) const { return heights[indexOf(column, row)]; }
    void computeNormalAt(int column, int row, float heightScale);
    // Row 0 first, each row from column 0.
    void forEachSample(const std::function<void(const nuvra::core::Vector&)>& visit) const;
    // The lowest and the highest height over the cell block of the position.
    void boundCell(const nuvra::core::Vector& position, float& minimum, float& maximum) const;

    nuvra::core::Vector size{0, 0, 0, 1};
    std::vector<nuvra::core::Vector> normals;
    std::vector<nuvra::core::Vector> tangents;
    std::vector<float> heights;
};

}  // namespace veltrane::client::scene
