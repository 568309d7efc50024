/*
 * Cuts one territory's patch out of the shared height field and registers it as a mesh under the
 * territory's key. The heights are copied, so Ground has to be built first and a later change of
 * terrain shows only after build() runs again. Shader and textures meet only through unit numbers:
 * updateShader() names the unit of each sampler and updateTextures() fills it, and both must
 * follow the same numbering.
 */
#include "Veltrane/Client/Scene/GroundMesh.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

const std::string GROUND_MESH_PREFIX = "mshGround";
const std::string GROUND_SHADER = "glsGround";
// Units 0 to 8: the two ground maps, then the climate's seven ground textures.
const std::array<const char*, 9> GROUND_SAMPLERS = {
    "plainsGroundMapTexture", "mountainGroundMapTexture", "baseTexture",
    "plainsTexture0",         "plainsTexture1",           "plainsTexture2",
    "mountainTexture0",       "mountainTexture1",         "mountainTexture2"};
constexpr unsigned int CLIMATE_GROUND_TEXTURES = 7;
constexpr int SHADOW_UNIT = 9;
// Half a territory, to put the mesh's centre on the territory's.
constexpr float HALF_TERRITORY = 128;

// Read by both update methods, so after the setting changes both have to be called, or the shader
// and the bound textures disagree about the shadow map.
bool shadowsOn() { return Singleton<nuvra::core::StringManager>::getInstance().getBool("vShadows"); }

shared::world::World& meshedWorld() { return Singleton<shared::world::World>::getInstance(); }

bool isOddRow(float row) { return static_cast<long>(std::trunc(row)) % 2 != 0; }

}  // namespace

GroundMesh::GroundMesh(shared::world::Territory* territory)
    : MeshEntity(Vector(0, 0, 0), ""), territory(territory) {
    // The name has to be set before build(), which registers the mesh under it.
    setMeshName(GROUND_MESH_PREFIX + territory->getKey());
    setPosition(territory->getWorldPosition());
    updateShader();
    updateTextures();
    build();
}

// Removes by name, so two of these for one territory must not overlap in time: the first to go
// would take the other's mesh with it.
GroundMesh::~GroundMesh() { Singleton<nuvra::video::MeshManager>::getInstance().remove(getMeshName()); }

void GroundMesh::build() {
    const Ground& ground = Singleton<Ground>::getInstance();
    const Heightfield& heightfield = *ground.getHeightfield();
    const Vector& grid = territory->getPosition();
    // The first sample of the territory's 8 x 8 block.
    const Vector corner = ground.toHeightfieldPosition(grid - Vector(0.5f, 0.5f, 0));
    const float columns = meshedWorld().getDimensions().getX();
    const float rows = meshedWorld().getDimensions().getY();
    // Half a cell in texture coordinates, matching the half cell by which odd rows are moved in
    // the world.
    const float shift = isOddRow(grid.getY()) ? 0.5f : 0;
    // Held as a float so that the divisions below are not integer divisions.
    const float cells = Ground::samplesPerCell;
    const float mapWidth = columns + 0.5f;

    std::vector<float> positions;
    std::vector<float> normals;
    nuvra::video::Mesh::TextureCoordinateSets coordinates(3);
    std::vector<unsigned short> indices;
    for (unsigned int j = 0; j < verticesPerSide; ++j) {
        for (unsigned int i = 0; i < verticesPerSide; ++i) {
            const auto x = static_cast<float>(i);
            const auto y = static_cast<float>(j);
            // Set 0 runs from 0 to 1 across each territory alone, with v reversed against y.
            coordinates[0].insert(coordinates[0].end(), {x / cells, 1 - y / cells});
            // Set 1 adds the row's half cell, so a repeating texture runs on unbroken from one row
            // to the next although the territories are staggered.
            coordinates[1].insert(coordinates[1].end(), {x / cells + shift, 1 - y / cells});
            // Set 2 places the vertex in a map of the whole world, half a cell wider than the
            // grid. In a world of 10 x 6, the first vertex of territory (2, 3) gets u = 2.5 / 10.5
            // = 0.238 and v = 1 - 3 / 6 = 0.5; eight samples on, u is 3.5 / 10.5 = 0.333.
            coordinates[2].insert(
                coordinates[2].end(),
                {(std::fmod(grid.getX(), columns) + shift) / mapWidth + x / (cells * mapWidth),
                 1 - std::fmod(grid.getY(), rows) / rows - y / (cells * rows)});
            const Vector sample = corner + Vector(x, y, 0);
            // Positions are relative to the territory's centre, where the entity stands: sample 0
            // lies at -128 and sample 8 at 32 x 8 - 128 = 128. Heights are exact samples, so
            // patches that share a sample meet without a gap.
            positions.insert(
                positions.end(),
                {Ground::sampleSpacing * x - HALF_TERRITORY, Ground::sampleSpacing * y - HALF_TERRITORY,
                 heightfield.getHeight(sample) * Ground::heightScale - Ground::heightOffset});
            const Vector& normal = heightfield.getNormal(sample);
            normals.insert(normals.end(), {normal.getX(), normal.getY(), normal.getZ()});
            // The last column and row only close the quads before them and start none.
            if (i + 1 < verticesPerSide && j + 1 < verticesPerSide) {
                // Goes around the quad's edge; a zigzag order would make GL_QUADS draw a crossed
                // shape.
                for (const unsigned int index :
                     {verticesPerSide * j + i, verticesPerSide * j + i + 1, verticesPerSide * (j + 1) + i + 1,
                      verticesPerSide * (j + 1) + i}) {
                    // Sixteen bits reach index 65535, which limits a side to 256 vertices.
                    indices.push_back(static_cast<unsigned short>(index));
                }
            }
        }
    }
    // Quads get no tangents: the ground's shader needs none.
    auto* mesh =
        new nuvra::video::Mesh(getMeshName(), GL_QUADS, positions, coordinates, normals, {}, indices);
    Singleton<nuvra::video::MeshManager>::getInstance().add(getMeshName(), mesh);
}

bool GroundMesh::isVisible() const {
    return Singleton<CullCalculator>::getInstance().isVisible(territory->getID());
}

void GroundMesh::updateShader() {
    setShader(GROUND_SHADER);
    // Drops a shadow sampler left over from when shadows were on.
    clearUniforms();
    for (unsigned int unit = 0; unit < GROUND_SAMPLERS.size(); ++unit) {
        setUniform(GROUND_SAMPLERS[unit], static_cast<int>(unit));
    }
    if (shadowsOn()) {
        setUniform("shadowTexture", SHADOW_UNIT);
    }
}

void GroundMesh::updateTextures() {
    clearTextures();
    setTexture("tPlainsGroundMap", 0);
    setTexture("tMountainGroundMap", 1);
    const std::string climateGround = "t" + meshedWorld().getClimateName() + "Ground";
    for (unsigned int texture = 0; texture < CLIMATE_GROUND_TEXTURES; ++texture) {
        // The two ground maps hold units 0 and 1, so climate texture 0 goes to unit 2 and texture
        // 6 to unit 8, just below the shadow map's. The names carry the climate, so another
        // climate needs this method called again.
        setTexture(climateGround + nuvra::core::toString(texture), texture + 2);
    }
    if (shadowsOn()) {
        setTexture("tShadowMapColor", SHADOW_UNIT);
    }
}

}  // namespace veltrane::client::scene
