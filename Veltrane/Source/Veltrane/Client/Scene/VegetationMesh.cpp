/*
 * Builds one territory's vegetation as a single mesh. The constructor walks the territory's cells,
 * scatters the models listed for each into a plant list and a tree list, sorts both by position
 * and adds every model, transformed, to one batch that becomes the registered mesh. Scattering and
 * adding both draw from the shared random sequence, so the order of cells, lists and sorted
 * entries is part of the result: a change to any of them gives another mesh for the same seed. The
 * vegetation topography and the ground have to be ready beforehand.
 */
#include "Veltrane/Client/Scene/VegetationMesh.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Video/Batch.h"
#include "Nuvra/Video/MeshManager.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/VegetationTopography.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::getRandomFraction;
using nuvra::core::Singleton;
using nuvra::core::Vector;

constexpr int VEGETATION_CELLS_PER_SIDE = static_cast<int>(Ground::samplesPerCell);
constexpr unsigned int MODEL_TURN_DEGREES = 360;
// A model is a quarter wider and a quarter flatter than its mesh, and its
// size varies by up to a quarter either way.
constexpr float MODEL_WIDENING = 1.25f;
constexpr float MODEL_FLATTENING = 0.75f;
// Sizes run from 0.75 to 1.25, so after widening and flattening a model's width factor lies
// between 0.9375 and 1.5625 and its height factor between 0.5625 and 0.9375.
constexpr float SMALLEST_MODEL_SIZE = 0.75f;
constexpr float MODEL_SIZE_RANGE = 0.5f;

using EntryList = std::vector<VegetationMesh::Entry>;

// Each model at a random point of its cell: the y draw comes first.
void scatterModels(EntryList& entries, const Vector& cell, const std::vector<std::uint32_t>& models) {
    for (const std::uint32_t model : models) {
        // Two separate statements fix the order of the draws; as arguments of one call they could
        // be evaluated either way round.
        const auto along = static_cast<float>(getRandomFraction());
        const auto across = static_cast<float>(getRandomFraction());
        entries.push_back({cell + Vector(across, along, 0), model});
    }
}

// Sorting comes before adding because addModel draws a size and an angle for each entry, so the
// sorted order decides which model gets which. The stable sort keeps entries at equal positions in
// the order they were scattered.
void mergeModels(nuvra::video::Batch& batch, EntryList& entries, const std::string& meshPrefix) {
    std::stable_sort(entries.begin(), entries.end(), VegetationMesh::comparePositions);
    for (const VegetationMesh::Entry& entry : entries) {
        VegetationMesh::addModel(batch, entry.position, meshPrefix + nuvra::core::toString(entry.model));
    }
}

}  // namespace

VegetationMesh::VegetationMesh(shared::world::Territory* territory)
    : MeshEntity(Vector(0, 0, 0), ""), territory(territory) {
    setMeshName("mshVegetation" + territory->getKey());
    nuvra::video::Batch batch(GL_TRIANGLES, 3);
    // The territory's position is its centre, so half a unit back on both axes gives the corner
    // from which the cells are counted.
    const Vector corner = Singleton<Ground>::getInstance().toHeightfieldPosition(territory->getPosition() -
                                                                                 Vector(0.5f, 0.5f, 0));
    const VegetationTopography& topography = Singleton<VegetationTopography>::getInstance();
    EntryList plants;
    EntryList trees;
    for (int y = VEGETATION_CELLS_PER_SIDE - 1; y >= 0; --y) {
        for (int x = VEGETATION_CELLS_PER_SIDE - 1; x >= 0; --x) {
            const Vector cell = corner + Vector(static_cast<float>(x), static_cast<float>(y), 0);
            const VegetationCell& vegetation = topography.getCell(cell);
            scatterModels(plants, cell, vegetation.getPlants());
            scatterModels(trees, cell, vegetation.getTrees());
        }
    }
    const std::string climateMesh = "msh" + Singleton<shared::world::World>::getInstance().getClimateName();
    // Plants go in before trees, and their draws come first as well.
    mergeModels(batch, plants, climateMesh + "Plant");
    mergeModels(batch, trees, climateMesh + "Tree");
    batch.createMesh(getMeshName(), GL_TRIANGLES);
}

// Removal goes by name alone, so a mesh registered later under the same name would be the one
// removed. An old mesh of a territory therefore has to be deleted before its successor is built.
VegetationMesh::~VegetationMesh() {
    Singleton<nuvra::video::MeshManager>::getInstance().remove(getMeshName());
}

// Equal positions compare false both ways, as a sort's ordering requires. For example, (5, 1)
// comes before (0, 2), and (0, 2) before (3, 2).
bool VegetationMesh::comparePositions(const Entry& a, const Entry& b) {
    return a.position.getY() < b.position.getY() ||
           (a.position.getY() == b.position.getY() && a.position.getX() < b.position.getX());
}

void VegetationMesh::addModel(nuvra::video::Batch& batch, const Vector& position, const std::string& mesh) {
    const float size = SMALLEST_MODEL_SIZE + MODEL_SIZE_RANGE * static_cast<float>(getRandomFraction());
    const auto angle = static_cast<float>(nuvra::core::getRandomInteger(MODEL_TURN_DEGREES));
    // Both horizontal factors are the same, so turning about the vertical does not skew the model.
    nuvra::core::Matrix transformation =
        nuvra::core::getScaleMatrix(
            Vector(MODEL_WIDENING * size, MODEL_WIDENING * size, MODEL_FLATTENING * size)) *
        nuvra::core::getRotationMatrix(Vector(0, 0, angle));
    // The surface point is written into the translation column last, so neither the scale nor the
    // turn shifts where the model stands.
    transformation.setColumn(3, Singleton<Ground>::getInstance().getHeightfieldSurfacePoint(position));
    batch.add(Singleton<nuvra::video::MeshManager>::getInstance().get(mesh), transformation);
}

}  // namespace veltrane::client::scene
