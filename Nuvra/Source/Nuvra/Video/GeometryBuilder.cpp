#include "Nuvra/Video/GeometryBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace nuvra::video::GeometryBuilder {

namespace {

using core::Vector;

// The four corners of a texture rectangle in quad order.
std::vector<float> rectangle(float left, float right, float lower, float upper) {
    return {left, lower, right, lower, right, upper, left, upper};
}

// Cells count rows from the top of the texture, so the cell's upper edge has the larger t.
std::vector<float> cell(float left, float width, int row, float height) {
    const float top = 1 - static_cast<float>(row) * height;
    const float bottom = (1 - height) - static_cast<float>(row) * height;
    return rectangle(left, left + width, top, bottom);
}

// A grid count below one, or none at all, counts as one cell, as the sequences and particles count theirs.
float atLeastOne(float count) { return count >= 1 ? count : 1; }

bool isFinite(const Vector& vector) {
    return std::isfinite(vector.getX()) && std::isfinite(vector.getY()) && std::isfinite(vector.getZ());
}

// A tangent orthogonalised against a normal that points along it keeps
// nothing but rounding; below this share of its length it has no direction.
constexpr float PARALLEL_SHARE = 1e-5f;

// Any unit vector perpendicular to the normal: the axis the normal leans on
// least, with the normal's share taken out.
Vector perpendicularTo(const Vector& normal) {
    const float x = std::fabs(normal.getX());
    const float y = std::fabs(normal.getY());
    const float z = std::fabs(normal.getZ());
    Vector axis = x <= y && x <= z ? Vector(1, 0, 0, 0) : (y <= z ? Vector(0, 1, 0, 0) : Vector(0, 0, 1, 0));
    const float lengthSquared = normal.lengthSquared();
    if (lengthSquared > 0) {
        axis -= normal * (normal.dot(axis) / lengthSquared);
    }
    const float length = axis.length();
    return length > 0 && std::isfinite(length) ? axis / length : Vector(1, 0, 0, 0);
}

}  // namespace

std::vector<float> createQuad(const Vector& size) {
    const Vector half = size * 0.5f;
    const float x = half.getX();
    const float y = half.getY();
    return {-x, -y, 0, x, -y, 0, x, y, 0, -x, y, 0};
}

std::vector<float> createCornerQuad(const Vector& size) {
    const float x = size.getX();
    const float y = size.getY();
    return {0, 0, 0, x, 0, 0, x, y, 0, 0, y, 0};
}

std::vector<float> createUnitTextureCoordinates() { return rectangle(0, 1, 0, 1); }

std::vector<float> createQuadTextureCoordinates(float margin) {
    return rectangle(margin, 1 - margin, 1 - margin, margin);
}

std::vector<float> createCellTextureCoordinates(const Vector& position, const Vector& grid) {
    const float columns = atLeastOne(grid.getX());
    const float rows = atLeastOne(grid.getY());
    const float width = 1 / columns;
    // Truncated toward zero, and the remainder keeps the dividend's sign.
    const int column = static_cast<int>(position.getX()) % static_cast<int>(columns);
    float left = static_cast<float>(column) * width;
    // A negative row never leaves a remainder of 1, so it is never shifted.
    if (static_cast<int>(position.getY() + 0.5f) % 2 == 1) {
        left += 0.5f * width;
    }
    const int row = static_cast<int>(position.getY()) % static_cast<int>(rows);
    return cell(left, width, row, 1 / rows);
}

std::vector<float> createCellTextureCoordinates(const Vector& position, unsigned int columns,
                                                unsigned int rows) {
    columns = std::max(columns, 1u);
    rows = std::max(rows, 1u);
    const float width = 1 / static_cast<float>(columns);
    const unsigned int column = static_cast<unsigned int>(static_cast<int>(position.getX())) % columns;
    const unsigned int row = static_cast<unsigned int>(static_cast<int>(position.getY())) % rows;
    return cell(static_cast<float>(column) * width, width, static_cast<int>(row),
                1 / static_cast<float>(rows));
}

std::vector<float> createTangents(const std::vector<float>& vertices,
                                  const std::vector<float>& textureCoordinates,
                                  const std::vector<float>& normals) {
    const std::size_t count = vertices.size() / 3;
    // Per vertex, the sums of the directions of growing s and of growing t.
    std::vector<Vector> sDirections(count, Vector(0, 0, 0, 0));
    std::vector<Vector> tDirections(count, Vector(0, 0, 0, 0));
    const auto position = [&](std::size_t vertex) {
        return Vector(vertices[3 * vertex], vertices[3 * vertex + 1], vertices[3 * vertex + 2], 0);
    };
    for (std::size_t first = 0; first + 2 < count; first += 3) {
        const Vector edge1 = position(first + 1) - position(first);
        const Vector edge2 = position(first + 2) - position(first);
        const float* coordinates = textureCoordinates.data() + 2 * first;
        const float s1 = coordinates[2] - coordinates[0];
        const float s2 = coordinates[4] - coordinates[0];
        const float t1 = coordinates[3] - coordinates[1];
        const float t2 = coordinates[5] - coordinates[1];
        const float area = s1 * t2 - s2 * t1;
        if (area == 0) {
            continue;
        }
        const float r = 1 / area;
        const Vector sDirection = (edge1 * t2 - edge2 * t1) * r;
        const Vector tDirection = (edge2 * s1 - edge1 * s2) * r;
        if (!isFinite(sDirection) || !isFinite(tDirection)) {
            continue;
        }
        for (std::size_t vertex = first; vertex < first + 3; ++vertex) {
            sDirections[vertex] += sDirection;
            tDirections[vertex] += tDirection;
        }
    }

    std::vector<float> tangents;
    tangents.reserve(4 * count);
    for (std::size_t vertex = 0; vertex < count; ++vertex) {
        // Taken as stored, not normalised again.
        const Vector normal(normals[3 * vertex], normals[3 * vertex + 1], normals[3 * vertex + 2], 0);
        const Vector& raw = sDirections[vertex];
        Vector tangent = raw - normal * normal.dot(raw);
        const float length = tangent.length();
        if (length > PARALLEL_SHARE * raw.length() && std::isfinite(length)) {
            tangent /= length;
        } else {
            tangent = perpendicularTo(normal);
        }
        const float handedness = normal.cross(raw).dot(tDirections[vertex]) < 0 ? 1.0f : -1.0f;
        tangents.insert(tangents.end(), {tangent.getX(), tangent.getY(), tangent.getZ(), handedness});
    }
    return tangents;
}

}  // namespace nuvra::video::GeometryBuilder
