#pragma once

#include <vector>

#include "Nuvra/Core/Vector.h"

// Vertex data as flat float arrays, ready for a mesh or the renderer's vertex
// arrays: 3 floats a position, 2 a texture coordinate, 4 a tangent. Quads list
// their corners counter-clockwise seen from +z with y up: lower left, lower
// right, upper right, upper left; the texture-coordinate builders list theirs
// in the same order, so corner k of a quad takes pair k.
namespace nuvra::video::GeometryBuilder {

// Centred on the origin: size.x wide, size.y high, at z 0.
std::vector<float> createQuad(const core::Vector& size);
// From the origin to (size.x, size.y).
std::vector<float> createCornerQuad(const core::Vector& size);
// The whole texture with t = 0 at the lower corners.
std::vector<float> createUnitTextureCoordinates();
// The texture less a margin on every side, with t = 1 - margin at the lower
// corners: the other orientation from the unit coordinates.
std::vector<float> createQuadTextureCoordinates(float margin);
// One cell of an atlas of grid.x columns and grid.y rows, columns counted from
// s = 0 and rows from t = 1 down, both wrapped into the grid. Odd rows start
// half a cell to the right, as bricks do; a shifted row's last cell reaches
// past s = 1. A grid count below 1 counts as 1.
std::vector<float> createCellTextureCoordinates(const core::Vector& cell, const core::Vector& grid);
// The same without the shift; a negative column or row wraps as its unsigned
// value does, and 0 columns or rows count as 1.
std::vector<float> createCellTextureCoordinates(const core::Vector& cell, unsigned int columns,
                                                unsigned int rows);
// One tangent frame per vertex of a triangle list: the direction of growing s,
// orthogonalised against the vertex's normal and of unit length, and w = -1 or
// +1 for the handedness of t. The arrays must hold 2 texture-coordinate and 3
// normal floats for every vertex. A triangle whose texture coordinates have no
// area adds nothing; a vertex left without a usable direction (none, or along
// its normal) gets a unit tangent perpendicular to its normal, so that every
// float is finite.
std::vector<float> createTangents(const std::vector<float>& vertices,
                                  const std::vector<float>& textureCoordinates,
                                  const std::vector<float>& normals);

}  // namespace nuvra::video::GeometryBuilder
