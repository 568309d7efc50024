/*
 * Paints a weight map in one pass over the height field's samples, putting a randomly varied quad
 * on each sample whose ground type has a channel here. Subclasses choose the types and the weight,
 * while draw() owns the renderer state and the random sequence. The height field and the
 * topography have to be filled for the current world, and build() has to have made the quad,
 * before draw() runs.
 */
#include "Veltrane/Client/Scene/GroundMapBuilder.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Video/GeometryBuilder.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

// Every ground map has the cells of the height map: 32 texels a territory.
const Vector GROUND_MAP_CELL_SIZE(32, 32, 0, 1);
constexpr unsigned int GROUND_MASK_COUNT = 3;
// A blot is 0.75 to 1.5 times its quad of two samples.
constexpr float PATCH_SCALE_BASE = 0.75f;
constexpr float PATCH_SCALE_STEP = 0.01f;
// The upper bound of a random number is included, so 75 steps of 0.01 reach exactly 1.5.
constexpr unsigned int PATCH_SCALE_STEPS = 75;
constexpr unsigned int FULL_TURN_DEGREES = 360;
constexpr float BLOT_WEIGHT_BASE = 0.75f;
constexpr float BLOT_WEIGHT_STEP = 0.01f;
constexpr unsigned int BLOT_WEIGHT_STEPS = 25;

}  // namespace

GroundMapBuilder::GroundMapBuilder(const std::string& name,
                                   const std::array<GroundCell::GroundType, 3>& channelTypes)
    : MapBuilder(name, GROUND_MAP_CELL_SIZE),
      channelTypes(channelTypes),
      textureCoordinates(nuvra::video::GeometryBuilder::createQuadTextureCoordinates(0)) {}

void GroundMapBuilder::build() {
    MapBuilder::build();
    // Follows the base class's build because the quad is measured from the sample size of the map
    // being built.
    vertices = nuvra::video::GeometryBuilder::createQuad(sampleSize * 2);
}

void GroundMapBuilder::draw() {
    // Every resource first: a missing one changes no state.
    nuvra::video::Shader& shader = Singleton<nuvra::video::ShaderManager>::getInstance().get("glsGroundmap");
    std::array<const nuvra::video::Texture*, GROUND_MASK_COUNT> masks{};
    for (unsigned int mask = 0; mask < GROUND_MASK_COUNT; ++mask) {
        masks[mask] = &Singleton<nuvra::video::TextureManager>::getInstance().get(
            "tGroundMask" + nuvra::core::toString(mask));
    }
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    // Seeded before the first number is taken, so the same world gets the same ground whenever the
    // map is drawn again.
    nuvra::core::seedRandom(Singleton<shared::world::World>::getInstance().getSeed());
    shader.bind();
    shader.setUniform("texture", 0);
    // Every channel starts at 0, the neutral value for the maximum taken below; a type without a
    // blot at some texel keeps weight 0 there.
    renderer.setClearColor(nuvra::core::Color(0, 0, 0, 0));
    renderer.clear(GL_COLOR_BUFFER_BIT);
    // Overlapping weights of 0.8 and 0.9 give 0.9 and not a saturated sum, whichever is drawn
    // first.
    glBlendEquation(GL_MAX);
    renderer.setClientActiveTexture(0);
    renderer.setVertexPointer(vertices.data(), 3);
    renderer.setTextureCoordinatePointer(textureCoordinates.data());

    const GroundTopography& topography = Singleton<GroundTopography>::getInstance();
    const Vector& size = Singleton<Ground>::getInstance().getHeightfield()->getSize();
    for (float y = 0; y < size.getY(); ++y) {
        for (float x = 0; x < size.getX(); ++x) {
            // Drawn for every sample, painted or not, so that the blots' numbers follow the seed alone.
            masks[nuvra::core::getRandomInteger(GROUND_MASK_COUNT - 1)]->bind(0);
            const Vector sample(x, y, 0, 1);
            const GroundCell& cell = topography.getCell(sample);
            const auto channel = std::find(channelTypes.begin(), channelTypes.end(), cell.getType());
            // A skipped sample has used one random number, for its mask. A painted one goes on to
            // use more for weight, scale and turn, so one changed cell type also alters the blots
            // of the samples after it.
            if (channel == channelTypes.end()) {
                continue;
            }
            shader.setUniform("channel", static_cast<int>(std::distance(channelTypes.begin(), channel)));
            // Weight, then scale, then the turn inside drawPatch: this sequence of random numbers
            // is part of the map's look, and swapping the calls would change every map.
            shader.setUniform("alpha", drawWeight(cell));
            drawPatch(sample,
                      PATCH_SCALE_BASE + PATCH_SCALE_STEP * nuvra::core::getRandomInteger(PATCH_SCALE_STEPS));
        }
    }

    // The pointers lead into this object's vectors and must not stay set for later drawing. The
    // blend equation goes back to adding, since GL_MAX would spoil ordinary transparency.
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setVertexPointer(nullptr, 3);
    glBlendEquation(GL_FUNC_ADD);
    renderer.setClearColor(nuvra::core::Color::Black);
    nuvra::video::Shader::unbind();
    // Without a new seed, random numbers taken elsewhere afterwards would repeat with the world.
    nuvra::core::seedRandom(0);
}

float GroundMapBuilder::drawBaseWeight() {
    return BLOT_WEIGHT_BASE + BLOT_WEIGHT_STEP * nuvra::core::getRandomInteger(BLOT_WEIGHT_STEPS);
}

// Half a sample is added to reach the middle: with samples of 4 x 4 texels, sample (2, 3) is
// centred on (10, 14). The matrix calls act on the quad in reverse, so it is turned and scaled
// about its own centre before it is moved there.
void GroundMapBuilder::drawPatch(const Vector& sample, float scale) {
    // Unlike the territories, the samples form a plain grid: no row is shifted.
    const Vector centre =
        Vector(sampleSize.getX() * sample.getX(), sampleSize.getY() * sample.getY(), 0) + sampleSize / 2;
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    renderer.pushMatrix();
    renderer.translate(Vector(centre.getX(), centre.getY(), 0));
    renderer.scale(Vector(scale, scale, 1));
    renderer.rotate(static_cast<float>(nuvra::core::getRandomInteger(FULL_TURN_DEGREES)), Vector(0, 0, 1));
    renderer.drawArrays(GL_QUADS, 4);
    renderer.popMatrix();
}

}  // namespace veltrane::client::scene
