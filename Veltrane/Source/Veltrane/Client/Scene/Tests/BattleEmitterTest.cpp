/*
 * Tests the particle emitters of battle scenes: their emission rates and textures, particle sizes,
 * repeatability under a seed, draw order and directions of flight. Emitters stand at a fixed
 * origin placement and are driven by hand through update calls, so time passes only as a test
 * decides. The checks then read the live particles or the scheduled emission times. Randomness
 * comes from a shared generator, so most checks are on ranges and counts, and exact equality is
 * asked only after seeding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Box.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Veltrane/Client/Scene/BloodEmitter.h"
#include "Veltrane/Client/Scene/ChunkEmitter.h"
#include "Veltrane/Client/Scene/DustEmitter.h"
#include "Veltrane/Client/Scene/ExplosionEmitter.h"
#include "Veltrane/Client/Scene/PlasmaEmitter.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Vector;

// Ten units long in y, with no extent in x or z.
const nuvra::scene::BoxEmission LINE(nuvra::core::Box(Vector(0, -5, 0), Vector(0, 5, 0)));

// The pointer must lead to at least three floats in a row.
Vector vectorOf(const float* values) { return Vector(values[0], values[1], values[2]); }

// The emission times of the first window, as a first update of no time schedules them.
std::vector<std::uint32_t> firstSchedule(nuvra::scene::GenericEmitter& emitter) {
    // The times are copied out, so the result does not change with later updates of the emitter.
    emitter.update(0);
    return {emitter.getEmissionTimes().begin(), emitter.getEmissionTimes().end()};
}

class BattleEmitterTest : public nuvra::video::test::WindowTest {};

TEST_F(BattleEmitterTest, EachKindTakesItsRateAndTextureAndOnlyTheGroundsStandStillOutOfView) {
    struct Case {
        const char* kind;
        std::unique_ptr<nuvra::scene::GenericEmitter> emitter;
        const char* texture;
        std::size_t perWindow;
        std::uint32_t window;
        bool updatedWhenInvisible;
    };
    // Counts refer to windows of different length. Brought to 1000, chunks emit 10, dust 8, blood
    // 100, and explosion and plasma 40 each.
    Case cases[] = {
        {"chunks", std::make_unique<ChunkEmitter>(originPlacement(), LINE, "tMudChunks", 20, 1800),
         "tMudChunks", 1, 100, false},
        {"dust", std::make_unique<DustEmitter>(originPlacement(), LINE, 20, 3600), "tDust", 8, 1000, false},
        {"blood", std::make_unique<BloodEmitter>(originPlacement(), nuvra::core::Sphere(Vector(), 5)),
         "tBlood", 10, 100, true},
        {"explosion", std::make_unique<ExplosionEmitter>(originPlacement(), LINE), "tGenericExplosion", 20,
         500, true},
        {"plasma", std::make_unique<PlasmaEmitter>(originPlacement(), LINE), "tPlasma", 40, 1000, true},
    };
    for (Case& each : cases) {
        SCOPED_TRACE(each.kind);
        EXPECT_EQ(each.emitter->getTexture(), each.texture);
        EXPECT_EQ(each.emitter->isUpdatedWhenInvisible(), each.updatedWhenInvisible);
        EXPECT_TRUE(each.emitter->isActive());
        EXPECT_EQ(each.emitter->getOwner(), nullptr);
        const std::vector<std::uint32_t> times = firstSchedule(*each.emitter);
        EXPECT_EQ(times.size(), each.perWindow);
        EXPECT_LE(times.back(), each.window);
    }
}

// The side lengths of every particle's square, over every update of the
// run; each square's sides equal and at right angles.
template <typename E>
std::vector<float> squareSidesOver(E& emitter, unsigned int updates, unsigned int step) {
    std::vector<float> found;
    for (unsigned int update = 0; update < updates; ++update) {
        emitter.update(step);
        // A particle is measured again in every update it lives through, so the result holds one
        // side per particle and update.
        for (const auto& particle : emitter.getParticles()) {
            const Vector first =
                vectorOf(particle.getVertex(1).origin) - vectorOf(particle.getVertex(0).origin);
            const Vector second =
                vectorOf(particle.getVertex(2).origin) - vectorOf(particle.getVertex(1).origin);
            // The two edges meet at corner 1. Equal lengths and a dot product of zero there make
            // them sides of a square.
            EXPECT_NEAR(first.length(), second.length(), 1e-3f);
            EXPECT_NEAR(first * second, 0, 1e-2f);
            found.push_back(first.length());
        }
    }
    // Callers read the smallest side from the front and the largest from the back.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(BattleEmitterTest, ChunkAndDustEmittersOfParticleSizeTwentyEmitSquaresOfFifteenToTwentyFive) {
    ChunkEmitter chunks(originPlacement(), LINE, "tSnowChunks", 20, 1800);
    DustEmitter dust(originPlacement(), LINE, 20, 3600);
    for (const std::vector<float>& found :
         {squareSidesOver(chunks, 100, 100), squareSidesOver(dust, 40, 500)}) {
        // Stops the test before front and back are read from an empty list, and asks for enough
        // samples to make the spread below meaningful.
        ASSERT_GT(found.size(), 100u);
        EXPECT_GE(found.front(), 15 - 1e-3f);
        EXPECT_LE(found.back(), 25 + 1e-3f);
        // The sizes must also come near both ends of 20 plus or minus 5, so a constant size of 20
        // would fail.
        EXPECT_LT(found.front(), 16);
        EXPECT_GT(found.back(), 24);
    }
}

TEST_F(BattleEmitterTest, WithOneSeedTwoEmittersDrawTheSameParticles) {
    const auto run = [](unsigned int seed) {
        // Seeding comes before the emitter is built, so that any random draw from construction
        // onwards is repeated.
        nuvra::core::seedRandom(seed);
        DustEmitter dust(originPlacement(), LINE, 20, 3600);
        for (int step = 0; step < 20; ++step) {
            dust.update(170);
        }
        const auto& particles = dust.getParticles();
        const auto* bytes = reinterpret_cast<const char*>(particles.data());
        // Built from a range, the string keeps zero bytes, so both the number of particles and
        // their stored values take part in the comparison.
        return std::string(bytes, bytes + particles.size() * sizeof(DustParticle));
    };
    const std::string first = run(31);
    // Two empty runs would be equal as well, so more than ten particles are required. The 20 steps
    // cover 3400, enough to emit about 27 at 8 per 1000.
    EXPECT_GT(first.size(), 10 * sizeof(DustParticle));
    EXPECT_EQ(run(31), first);
    EXPECT_NE(run(32), first);
}

TEST_F(BattleEmitterTest, AnExplosionsFlashesStandFarthestFirstAfterEveryUpdateAlsoWhenSomeDied) {
    ExplosionEmitter explosion(originPlacement(), nuvra::scene::BoxEmission(nuvra::core::Box(
                                                      Vector(-15, -15, -15), Vector(15, 15, 15))));
    std::size_t most = 0;
    bool diedAmongOthers = false;
    // Steps 0 to 39 emit over 2400 of time, and the remaining 50 steps give the flashes 3000 in
    // which to die out.
    for (int step = 0; step < 90; ++step) {
        // Then only dying.
        explosion.setActive(step < 40);
        const std::size_t before = explosion.getParticles().size();
        explosion.update(60);
        const std::vector<ExplosionParticle>& flashes = explosion.getParticles();
        most = std::max(most, flashes.size());
        // A drop in the count while more than two flashes remain shows that the order was also
        // tested after a removal from a larger list.
        diedAmongOthers = diedAmongOthers || (flashes.size() < before && flashes.size() > 2);
        EXPECT_TRUE(std::is_sorted(flashes.begin(), flashes.end(),
                                   [](const ExplosionParticle& one, const ExplosionParticle& other) {
                                       return one.getDepth() > other.getDepth();
                                   }))
            << step;
    }
    // Lists of no or one element count as sorted, so the order check needs proof that many flashes
    // were alive at once.
    EXPECT_GT(most, 40u);
    EXPECT_TRUE(diedAmongOthers);
    EXPECT_TRUE(explosion.getParticles().empty());
}

TEST_F(BattleEmitterTest, BloodFliesOutwardAndUpAtThirtyToFortyFiveDegreesFromWithinTheRadius) {
    BloodEmitter blood(originPlacement(), nuvra::core::Sphere(Vector(100, 100, 100), 5));
    // The components are the angle around the vertical, the angle down from it, and the distance
    // from the centre. Elevations are therefore 90 - 60 = 30 to 90 - 45 = 45 degrees.
    EXPECT_EQ(blood.getEmission().getMinimum(), Vector(0, 45, 0));
    EXPECT_EQ(blood.getEmission().getMaximum(), Vector(360, 60, 5));
    blood.scheduleBurst(200, 100);
    blood.update(100);
    // At least 200 rather than exactly 200, because the emitter's regular emission may add to the
    // burst.
    ASSERT_GE(blood.getParticles().size(), 200u);
    bool sideways[4] = {};
    for (const BloodParticle& drop : blood.getParticles()) {
        EXPECT_LE(drop.getOffset().length(), 5 + 1e-3f);
        const Vector way = drop.getTravel();
        EXPECT_NEAR(way.length(), 75, 1e-2f);
        // The sine of the elevation is z over length: at length 75, a z of 37.5 means 30 degrees.
        const float elevation = std::asin(way.getZ() / way.length()) * 180 / static_cast<float>(M_PI);
        EXPECT_GE(elevation, 30 - 0.1f);
        EXPECT_LE(elevation, 45 + 0.1f);
        // Outward: along the way from the centre, whatever the sphere's centre says.
        if (drop.getOffset().length() > 0.5f) {
            EXPECT_GT(way * drop.getOffset(), 0);
        }
        // The signs of x and y form an index from 0 to 3: positive x with negative y marks entry
        // 1. All four must be hit, so the drops fly to every side.
        sideways[(way.getX() > 0 ? 1 : 0) + (way.getY() > 0 ? 2 : 0)] = true;
    }
    EXPECT_TRUE(sideways[0] && sideways[1] && sideways[2] && sideways[3]);
}

}  // namespace
}  // namespace veltrane::client::scene
