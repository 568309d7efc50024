/*
 * Keeps a grid of heights from 0 to 1 with a normal and a tangent for each sample, row by row in
 * three vectors of equal length. Positions are turned into indices by rounding and clamping, so a
 * lookup outside the grid gets a border sample, and an empty field answers with defaults. Changing
 * heights leaves the other two vectors as they are: after loading or editing, the normals have to
 * be computed again, and then the tangents, which are derived from them.
 */
#include "Veltrane/Client/Scene/Heightfield.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>

#include "Nuvra/Core/Logger.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Vector;

// Both defaults fill a field fresh from setSize() and are returned by reference while a field is
// empty, so they must outlive any caller.
const Vector UPRIGHT(0, 0, 1, 1);
const Vector ALONG_X(1, 0, 0, 1);

Vector point(float x, float y) { return Vector(x, y, 0, 1); }

float clampHeight(float height) { return std::clamp(height, 0.0f, 1.0f); }

// The blend of four corner values: along x first, then along y.
template <typename Value>
Value blend(const Value& topLeft, const Value& topRight, const Value& bottomLeft, const Value& bottomRight,
            float fx, float fy) {
    // With fx = 0.25 between 0.2 and 0.6 the top edge gives 0.2 * 0.75 + 0.6 * 0.25 = 0.3.
    const Value top = topLeft * (1 - fx) + topRight * fx;
    const Value bottom = bottomLeft * (1 - fx) + bottomRight * fx;
    return top * (1 - fy) + bottom * fy;
}

// The four samples around a position and its fraction between them.
struct Corners {
    // On a whole coordinate floor and ceil agree and the fraction is 0, so the blend returns that
    // sample itself.
    explicit Corners(const Vector& position)
        : left(std::floor(position.getX())),
          top(std::floor(position.getY())),
          right(std::ceil(position.getX())),
          bottom(std::ceil(position.getY())),
          fx(position.getX() - left),
          fy(position.getY() - top) {}

    // Initialised in this order whatever the constructor lists: left and top must stay ahead of fx
    // and fy, which are computed from them.
    float left, top, right, bottom, fx, fy;
};

}  // namespace

Heightfield::Heightfield(const std::string& name, const std::string& fileName)
    : nuvra::core::Resource(name, fileName) {
    // Without a file name the field stays empty until setSize() gives it samples.
    if (!fileName.empty()) {
        Heightfield::load();
    }
}

void Heightfield::load() {
    std::ifstream file(getFileName(), std::ios_base::binary);
    if (!file.is_open()) {
        NUVRA_WARNING("Could not load from file \"" + getFileName() + "\".");
        // A file that cannot be opened leaves the field as it was.
        return;
    }
    setSize(Vector(TILE_SIZE, TILE_SIZE, 0, 1));
    // Zeroed, so that a file shorter than the tile leaves the remaining samples at height 0.
    std::array<unsigned char, TILE_SIZE * TILE_SIZE> samples{};
    file.read(reinterpret_cast<char*>(samples.data()), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A byte of 51 becomes 0.2 and 255 becomes 1.
        heights[i] = static_cast<float>(samples[i] * (1.0 / 255.0));
    }
}

// Discards all earlier samples: the new field is flat at height 0.
void Heightfield::setSize(const Vector& value) {
    size = value;
    const auto count = static_cast<std::size_t>(value.getX() * value.getY());
    heights.assign(count, 0.0f);
    normals.assign(count, UPRIGHT);
    tangents.assign(count, ALONG_X);
}

// Only for a field with samples: with a size of 0 the upper bound would be -1, below the lower
// one, which std::clamp does not allow. Callers test for an empty field first.
void Heightfield::clampPosition(Vector& position) const {
    position.setX(std::clamp(position.getX(), 0.0f, size.getX() - 1));
    position.setY(std::clamp(position.getY(), 0.0f, size.getY() - 1));
}

std::size_t Heightfield::indexOf(const Vector& position) const {
    // Rounded before clamping, so that a position outside finds the nearest border sample: in a
    // row of 9, x = 11.2 gives 11 and then column 8.
    Vector nearest = position;
    nearest.round();
    clampPosition(nearest);
    return static_cast<std::size_t>(nearest.getY() * size.getX() + nearest.getX());
}

std::size_t Heightfield::indexOf(int column, int row) const {
    const int width = static_cast<int>(getWidth());
    const int rows = static_cast<int>(getHeightInSamples());
    // Clamped while still signed; a column of -1 cast first would become a huge index.
    return static_cast<std::size_t>(std::clamp(row, 0, rows - 1)) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(std::clamp(column, 0, width - 1));
}

float Heightfield::getHeight(const Vector& position) const {
    return heights.empty() ? 0.0f : heights[indexOf(position)];
}

void Heightfield::setHeight(const Vector& position, float height) {
    if (!heights.empty()) {
        heights[indexOf(position)] = clampHeight(height);
    }
}

// The reference points into the stored normals, so it holds only until the next setSize().
const Vector& Heightfield::getNormal(const Vector& position) const {
    return normals.empty() ? UPRIGHT : normals[indexOf(position)];
}

void Heightfield::setNormal(const Vector& position, const Vector& normal) {
    if (!normals.empty()) {
        normals[indexOf(position)] = normal;
    }
}

const Vector& Heightfield::getTangent(const Vector& position) const {
    return tangents.empty() ? ALONG_X : tangents[indexOf(position)];
}

void Heightfield::setTangent(const Vector& position, const Vector& tangent) {
    if (!tangents.empty()) {
        tangents[indexOf(position)] = tangent;
    }
}

float Heightfield::getInterpolatedHeight(const Vector& position) const {
    // Past the border both corners clamp to the same sample, so the height continues level there.
    const Corners corners(position);
    return blend(getHeight(point(corners.left, corners.top)), getHeight(point(corners.right, corners.top)),
                 getHeight(point(corners.left, corners.bottom)),
                 getHeight(point(corners.right, corners.bottom)), corners.fx, corners.fy);
}

// Not normalised again: where the corner normals differ, the blend is shorter than 1.
Vector Heightfield::getInterpolatedNormal(const Vector& position) const {
    const Corners corners(position);
    return blend(getNormal(point(corners.left, corners.top)), getNormal(point(corners.right, corners.top)),
                 getNormal(point(corners.left, corners.bottom)),
                 getNormal(point(corners.right, corners.bottom)), corners.fx, corners.fy);
}

// On whole coordinates this looks at one sample only, unlike getCellMaximum(), which also takes in
// the next column and row.
float Heightfield::getCornerMaximum(const Vector& position) const {
    const Corners corners(position);
    return std::max(
        {0.0f, getHeight(point(corners.left, corners.top)), getHeight(point(corners.right, corners.top)),
         getHeight(point(corners.right, corners.bottom)), getHeight(point(corners.left, corners.bottom))});
}

// Takes the sample at the position and those to its right and below; in the last column or row
// clamping counts border samples twice.
float Heightfield::getCellAverage(const Vector& position) const {
    return (getHeight(position) + getHeight(position + Vector(1, 0, 0)) +
            getHeight(position + Vector(1, 1, 0)) + getHeight(position + Vector(0, 1, 0))) *
           0.25f;
}

void Heightfield::boundCell(const Vector& position, float& minimum, float& maximum) const {
    // The bounds start inside out, so that the first height between 0 and 1 sets them both.
    minimum = 1.0f;
    maximum = 0.0f;
    // From 2 as from 2.5 this visits rows 2 and 3, since 4 lies past both 3 and 3.5.
    for (float row = std::trunc(position.getY()); row <= position.getY() + 1; ++row) {
        for (float column = std::trunc(position.getX()); column <= position.getX() + 1; ++column) {
            const float height = getHeight(Vector(column, row, 0, 1));
            minimum = std::min(minimum, height);
            maximum = std::max(maximum, height);
        }
    }
}

float Heightfield::getCellMinimum(const Vector& position) const {
    float minimum = 0;
    float maximum = 0;
    boundCell(position, minimum, maximum);
    return minimum;
}

float Heightfield::getCellMaximum(const Vector& position) const {
    float minimum = 0;
    float maximum = 0;
    boundCell(position, minimum, maximum);
    return maximum;
}

float Heightfield::getCellRange(const Vector& position, float factor) const {
    float minimum = 0;
    float maximum = 0;
    boundCell(position, minimum, maximum);
    return (maximum - minimum) * factor;
}

void Heightfield::computeNormal(const Vector& position, float heightScale) {
    if (heights.empty()) {
        return;
    }
    Vector nearest = position;
    nearest.round();
    clampPosition(nearest);
    computeNormalAt(static_cast<int>(nearest.getX()), static_cast<int>(nearest.getY()), heightScale);
}

// The edges step by 1 along the grid, so heightScale has to be the full height range measured in
// sample spacings, not in world units.
void Heightfield::computeNormalAt(int column, int row, float heightScale) {
    const float height = heightAt(column, row);
    // Counter-clockwise from the neighbour above, so that each cross product points up.
    constexpr std::array<std::array<int, 2>, 4> steps = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
    std::array<Vector, 4> edges;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto [dx, dy] = steps[i];
        edges[i] = Vector(static_cast<float>(dx), static_cast<float>(dy),
                          (heightAt(column + dx, row + dy) - height) * heightScale);
    }
    Vector sum(0, 0, 0, 1);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Each product is normalised before it is added, so that the four triangles weigh the same
        // however steep they are. If the ground rises by 0.1 per column at scale 3, all four are
        // (-0.3, 0, 1) beforehand and the normal is about (-0.29, 0, 0.96).
        sum += edges[i].cross(edges[(i + 1) % edges.size()]).normalize();
    }
    normals[indexOf(column, row)] = sum.normalize();
}

// Heights are only read here, so the order of the samples does not matter.
void Heightfield::computeNormals(float heightScale) {
    for (int row = 0; row < static_cast<int>(getHeightInSamples()); ++row) {
        for (int column = 0; column < static_cast<int>(getWidth()); ++column) {
            computeNormalAt(column, row, heightScale);
        }
    }
}

void Heightfield::computeTangent(const Vector& position) {
    // Perpendicular to the stored normal and to the y axis, so it has no y part.
    setTangent(position, getNormal(position).cross(Vector(0, 1, 0)));
}

void Heightfield::computeTangents() {
    forEachSample([this](const Vector& position) { computeTangent(position); });
}

void Heightfield::forEachSample(const std::function<void(const Vector&)>& visit) const {
    for (unsigned int row = 0; row < getHeightInSamples(); ++row) {
        for (unsigned int column = 0; column < getWidth(); ++column) {
            visit(Vector(static_cast<float>(column), static_cast<float>(row), 0, 1));
        }
    }
}

void Heightfield::scaleHeight(const Vector& position, float factor) {
    // Passes through setHeight(), which clamps: 0.6 * 2 is stored as 1.
    setHeight(position, getHeight(position) * factor);
}

void Heightfield::normalizeHeights() {
    float minimum = 1.0f;
    float maximum = 0.0f;
    for (float height : heights) {
        minimum = std::min(minimum, height);
        maximum = std::max(maximum, height);
    }
    // A flat field would divide by zero, and an empty one still has 1 and 0 here; both are left
    // unchanged.
    if (maximum <= minimum) {
        return;
    }
    // Heights from 0.2 to 0.7 give a stretch of 2, so 0.45 becomes 0.5.
    const float stretch = 1 / (maximum - minimum);
    for (float& height : heights) {
        height = clampHeight((height - minimum) * stretch);
    }
}

void Heightfield::quantize(float factor) {
    for (float& height : heights) {
        height = clampHeight(std::round(factor * height));
    }
}

void Heightfield::smooth() {
    if (heights.empty()) {
        return;
    }
    const int width = static_cast<int>(getWidth());
    const int rows = static_cast<int>(getHeightInSamples());
    // A separate buffer lets the pass along the rows blend left neighbours as they were. A lone 1
    // among zeros spreads to 0.25, 0.5, 0.25 along its row.
    std::vector<float> smoothed(heights.size());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < width; ++column) {
            smoothed[indexOf(column, row)] =
                clampHeight(0.25f * heightAt(column - 1, row) + 0.5f * heightAt(column, row) +
                            0.25f * heightAt(column + 1, row));
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < width; ++column) {
            smoothed[indexOf(column, row)] = clampHeight(0.25f * smoothed[indexOf(column, row - 1)] +
                                                         0.5f * smoothed[indexOf(column, row)] +
                                                         0.25f * smoothed[indexOf(column, row + 1)]);
        }
    }
    // The field's size is unchanged, so the normals and tangents still match it by index, though
    // they describe the former heights.
    heights = std::move(smoothed);
}

}  // namespace veltrane::client::scene
