/*
 * Tests snow, rain and drifting sand as single particles over their lives, as emitters that hold
 * them, and through the terrain cells that sand rises from. Particles are stepped by hand with
 * update() and judged from the four vertices they would draw, so positions are read after an
 * update, if only one of 0 ms. The sand tests compare DriftEmission with the ground topography
 * that SetUp builds from a seeded world. Random looks are checked against their ranges, and a
 * random place is checked by replaying the same seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Nuvra/Core/Box.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Scene/Component.h"
#include "Support/BuildPaths.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/DriftEmitter.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/RainEmitter.h"
#include "Veltrane/Client/Scene/SnowEmitter.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Entity;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::scene::Particle;
using shared::world::Territory;
using shared::world::World;
using veltrane::test::expectNear;

constexpr float WEATHER_CLOSE = 1e-2f;
constexpr float PI = 3.14159265358979f;
// How many particles of each kind the range test draws; the ranges are random, so a single one
// would prove little.
constexpr unsigned int DRAWN = 200;

Entity placedAt(const Vector& position) {
    return Entity(position, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
}

// The mean of the four corners is the centre of the quad whichever way it is turned, so this
// serves upright flakes and flat grains alike.
Vector centreOf(const Particle& particle) {
    Vector sum(0, 0, 0);
    for (unsigned int corner = 0; corner < 4; ++corner) {
        const float* position = particle.getVertex(corner).position;
        sum += Vector(position[0], position[1], position[2]);
    }
    return sum * 0.25f;
}

Vector cornerAt(const Particle& particle, unsigned int corner) {
    const float* position = particle.getVertex(corner).position;
    return Vector(position[0], position[1], position[2]);
}

// Width and height of the quad as drawn.
Vector sizeOf(const Particle& particle) {
    // The corners run round the quad, so 0 to 1 is one side and 0 to 3 the side next to it.
    // Measuring lengths instead of coordinates keeps the result independent of the plane the quad
    // lies in.
    return Vector((cornerAt(particle, 1) - cornerAt(particle, 0)).length(),
                  (cornerAt(particle, 3) - cornerAt(particle, 0)).length(), 0);
}

// Reads the first corner alone and takes it for the whole particle.
float alphaOf(const Particle& particle) { return particle.getVertex(0).color[3]; }

// Advances the particle to that share of its life.
template <typename P>
void advanceTo(P& particle, float progress) {
    // The progress counts from birth, not from the last call: a particle with a life of 8000 ms
    // and an age of 2000 ms goes to 0.75 with one update of 4000 ms. Rounding to whole
    // milliseconds therefore does not add up over many calls. The target must not lie before the
    // present age, since a negative difference cannot be converted to unsigned.
    const float target = progress * particle.getLifetime();
    particle.update(static_cast<unsigned int>(std::round(target - particle.getAge())));
}

// The generated 10 x 10 world's terrain and ground topography, from the game's own height tiles.
class WeatherTest : public ::testing::Test {
protected:
    // The world and the height tiles have to be there before the ground, which is built from both,
    // and the topography follows the ground. The fixed seed gives each test the same terrain.
    void SetUp() override {
        World& world = Singleton<World>::getInstance();
        world.setSize(0);
        world.createWorldFromSeed(4242);
        Singleton<HeightfieldManager>::getInstance().addDirectory(test::sourcePath("Data/Heightfields/"));
        Singleton<Ground>::getInstance().build();
        Singleton<GroundTopography>::getInstance().build();
    }
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    static World& world() { return Singleton<World>::getInstance(); }
    // Whether the sand drifts from that sample.
    static bool isDriftCell(const Vector& sample) {
        // States the rule for drifting sand on its own, so that the spawn points DriftEmission
        // finds can be compared with it: higher than 0.25, not near high ground, and a ridge.
        const GroundCell& cell = Singleton<GroundTopography>::getInstance().getCell(sample);
        return cell.getHeight() > 0.25f && !cell.isNearHigh() && cell.isRidge();
    }

    // Shown wherever the weather falls: a territory's terrain in view.
    nuvra::scene::Component owner{Vector(1000, 2000, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)};
};

// Follows one flake through 600 small steps and adds up the angle it turns about its spawn point,
// because the end position alone could not tell three turns from two.
TEST_F(WeatherTest, ASnowflakeCirclesItsSpawnPointItsTurnsTimesFromItsPlusXSideWhileItFallsAThousand) {
    const Vector spawn(1000, 2000, 1500);
    SnowParticle flake(placedAt(spawn));
    // Three turns.
    flake.getVertex(3).state[0] = 3;
    ASSERT_EQ(flake.getTurns(), 3);
    const float radius = flake.getRadius();
    // Places the vertices at age 0 without spending any life.
    flake.update(0);
    expectNear(centreOf(flake), spawn + Vector(radius, 0, 0), WEATHER_CLOSE);
    EXPECT_EQ(alphaOf(flake), 1);
    float turned = 0;
    float lastAngle = 0;
    for (int step = 1; step <= 600; ++step) {
        advanceTo(flake, step / 600.0f);
        const Vector around = centreOf(flake) - spawn;
        EXPECT_NEAR(std::hypot(around.getX(), around.getY()), radius, 0.05f);
        // Compared with the particle's own progress, not with step / 600, because the age was
        // rounded to whole milliseconds.
        EXPECT_NEAR(around.getZ(), -1000 * flake.getProgress(), 0.05f);
        const float angle = std::atan2(around.getY(), around.getX());
        float change = angle - lastAngle;
        // The angle from atan2 jumps from PI to -PI once a turn. A step from 3.13 to -3.13 gives
        // -6.26, and adding 2 PI makes it the true 0.023. This works because a step turns only 1.8
        // degrees (3 * 360 / 600), far less than half a turn.
        change -= change > PI ? 2 * PI : (change < -PI ? -2 * PI : 0);
        // Strictly positive, so the flake may neither pause nor turn back.
        EXPECT_GT(change, 0);
        turned += change;
        lastAngle = angle;
        if (step == 300) {
            EXPECT_EQ(alphaOf(flake), 1);
        }
        if (step == 450) {
            // Step 450 is three quarters of the life: the flake is still opaque at half its life
            // and has lost half its alpha here.
            EXPECT_NEAR(alphaOf(flake), 0.5f, WEATHER_CLOSE);
        }
    }
    // Three full turns are about 18.85 radians.
    EXPECT_NEAR(turned, 3 * 2 * PI, 0.05f);
}

// Draws many particles of each kind from the same spawn and holds each value against its range.
// Measured sizes get a small tolerance, since they come from float corner positions, while
// lifetimes, radii and turns are compared exactly.
TEST_F(WeatherTest, FlakesDropsAndGrainsDrawTheirLooksAndMotionsFromTheirRanges) {
    const Entity spawn = placedAt(Vector(100, 200, 300));
    for (unsigned int drawn = 0; drawn < DRAWN; ++drawn) {
        SnowParticle flake(spawn);
        flake.update(0);
        EXPECT_GE(flake.getLifetime(), 8000);
        EXPECT_LE(flake.getLifetime(), 12000);
        EXPECT_GE(flake.getRadius(), 75);
        EXPECT_LE(flake.getRadius(), 125);
        EXPECT_GE(flake.getTurns(), 2);
        EXPECT_LE(flake.getTurns(), 4);
        const Vector flakeSize = sizeOf(flake);
        EXPECT_NEAR(flakeSize.getX(), flakeSize.getY(), WEATHER_CLOSE);
        EXPECT_GE(flakeSize.getX(), 3 - WEATHER_CLOSE);
        EXPECT_LE(flakeSize.getX(), 6 + WEATHER_CLOSE);
        // Upright, across the x axis.
        EXPECT_NEAR(cornerAt(flake, 0).getY(), cornerAt(flake, 2).getY(), WEATHER_CLOSE);

        RainParticle drop(spawn);
        drop.update(0);
        EXPECT_GE(drop.getLifetime(), 1900);
        EXPECT_LE(drop.getLifetime(), 2100);
        const Vector dropSize = sizeOf(drop);
        // A drop is a streak 16 times as high as it is wide: 3 wide makes it 48 high, 6 wide makes
        // it 96.
        EXPECT_NEAR(dropSize.getY(), 16 * dropSize.getX(), 0.05f);
        EXPECT_GE(dropSize.getX(), 3 - WEATHER_CLOSE);
        EXPECT_LE(dropSize.getX(), 6 + WEATHER_CLOSE);
        expectNear(centreOf(drop), spawn.getPosition(), WEATHER_CLOSE);
        advanceTo(drop, 0.75f);
        // A drop falls 1000 straight down in its life, so three quarters of it are 750, with no
        // movement sideways.
        expectNear(centreOf(drop), spawn.getPosition() - Vector(0, 0, 750), 0.5f);
        EXPECT_NEAR(alphaOf(drop), 0.5f, WEATHER_CLOSE);

        DriftParticle grain(spawn);
        grain.update(0);
        EXPECT_GE(grain.getLifetime(), 3750);
        EXPECT_LE(grain.getLifetime(), 4250);
        const Vector travel = grain.getTravel();
        EXPECT_GE(travel.getX(), 75);
        EXPECT_LE(travel.getX(), 100);
        // Rise and sideways drift are ranges relative to the x travel, not absolute ones. A grain
        // that travels 80 along x rises between 20 and 60 and strays up to 20 to either side.
        EXPECT_GE(travel.getZ() / travel.getX(), 0.25f - WEATHER_CLOSE);
        EXPECT_LE(travel.getZ() / travel.getX(), 0.75f + WEATHER_CLOSE);
        EXPECT_GE(travel.getY() / travel.getX(), -0.25f - WEATHER_CLOSE);
        EXPECT_LE(travel.getY() / travel.getX(), 0.25f + WEATHER_CLOSE);
        const Vector grainSize = sizeOf(grain);
        EXPECT_NEAR(grainSize.getX(), grainSize.getY(), WEATHER_CLOSE);
        EXPECT_GE(grainSize.getX(), 75 - WEATHER_CLOSE);
        EXPECT_LE(grainSize.getX(), 100 + WEATHER_CLOSE);
        // Flat on the ground.
        for (unsigned int corner = 0; corner < 4; ++corner) {
            EXPECT_NEAR(cornerAt(grain, corner).getZ(), spawn.getPosition().getZ(), WEATHER_CLOSE);
        }
    }
}

// The alpha climbs in a line from 0 to 1 over the first fifth of the life and falls in a line to 0
// over the rest. At 0.1 it is 0.1 / 0.2 = 0.5, and at 0.6 it is (1 - 0.6) / 0.8 = 0.5 again.
TEST_F(WeatherTest, ADriftGrainIsMostOpaqueAtAFifthOfItsLifeAndTwiceItsFirstSizeAtItsEnd) {
    DriftParticle grain(placedAt(Vector(0, 0, 0)));
    const float* colour = grain.getVertex(2).color;
    EXPECT_EQ(colour[0], 1);
    EXPECT_FLOAT_EQ(colour[1], 0.8f);
    EXPECT_FLOAT_EQ(colour[2], 0.6f);
    grain.update(0);
    // The first size is random, so growth is measured against this width: a grain 80 wide would be
    // 96 at a fifth of its life and 160 at its end.
    const float firstWidth = sizeOf(grain).getX();
    EXPECT_EQ(alphaOf(grain), 0);
    struct Moment {
        float progress;
        float alpha;
    };
    // The moments must stay in rising order, because advanceTo() can only move a particle forward.
    for (const Moment& moment : {Moment{0.1f, 0.5f}, Moment{0.2f, 1}, Moment{0.6f, 0.5f}, Moment{1, 0}}) {
        SCOPED_TRACE(moment.progress);
        advanceTo(grain, moment.progress);
        EXPECT_NEAR(alphaOf(grain), moment.alpha, WEATHER_CLOSE);
        EXPECT_NEAR(sizeOf(grain).getX(), firstWidth * (1 + moment.progress), 0.05f);
        // The grain was spawned at the origin, so its centre is the share of its travel covered so
        // far.
        expectNear(centreOf(grain), grain.getTravel() * moment.progress, 0.05f);
    }
}

// A new emitter has already simulated a warm-up, so weather that comes into view does not start
// with an empty sky. The warm-ups of 12000 and 2100 ms equal the longest lives of a flake and a
// drop, which is why particles of all ages can be present.
TEST_F(WeatherTest, NewEmittersAlreadyHoldTheirWarmUpsWeatherFromTheirOwnersPlace) {
    const Entity clouds = placedAt(Vector(0, 0, 1000));
    const nuvra::core::Box footprint(Vector(-128, -128, 0), Vector(128, 128, 0));
    const SnowEmitter snow(&owner, clouds, footprint);
    const RainEmitter rain(&owner, clouds, footprint);
    // One row for each kind of weather. The base class pointers let a single loop check flakes and
    // drops, and reach is how far from the owner a particle may be: half the footprint, plus the
    // largest circling radius of 125 for snow.
    struct Case {
        const char* name;
        const nuvra::scene::GenericEmitter& emitter;
        std::vector<const Particle*> particles;
        unsigned int warmUp;
        std::size_t most;
        float reach;
    };
    std::vector<Case> cases = {{"snow", snow, {}, 12000, 24, 128 + 125}, {"rain", rain, {}, 2100, 9, 128}};
    for (const SnowParticle& flake : snow.getParticles()) {
        cases[0].particles.push_back(&flake);
    }
    for (const RainParticle& drop : rain.getParticles()) {
        cases[1].particles.push_back(&drop);
    }
    for (const Case& weather : cases) {
        SCOPED_TRACE(weather.name);
        EXPECT_EQ(weather.emitter.getTime(), weather.warmUp);
        EXPECT_FALSE(weather.emitter.isUpdatedWhenInvisible());
        EXPECT_EQ(weather.emitter.getOwner(), &owner);
        // Guards the checks below against passing on an emitter that holds next to nothing.
        ASSERT_GE(weather.particles.size(), 3u);
        EXPECT_LE(weather.particles.size(), weather.most);
        bool pastHalfAndFading = false;
        for (const Particle* particle : weather.particles) {
            EXPECT_LE(particle->getAge(), particle->getLifetime());
            EXPECT_LE(particle->getAge(), weather.warmUp);
            // One such particle is enough to show that the warm-up also refreshes the vertices,
            // not just the ages.
            pastHalfAndFading =
                pastHalfAndFading || (particle->getProgress() > 0.5f && alphaOf(*particle) < 1);
            // Each started 1000 above the owner, within its footprint.
            const Vector start = particle->getOffset() - owner.getPosition();
            EXPECT_NEAR(start.getZ(), 1000, WEATHER_CLOSE);
            EXPECT_LE(std::abs(start.getX()), 128 + WEATHER_CLOSE);
            EXPECT_LE(std::abs(start.getY()), 128 + WEATHER_CLOSE);
            const Vector now = centreOf(*particle) - owner.getPosition();
            EXPECT_LE(std::abs(now.getX()), weather.reach + WEATHER_CLOSE);
            // With 0.3 of its life behind it, a particle has to be 700 above the owner.
            EXPECT_NEAR(now.getZ(), 1000 * (1 - particle->getProgress()), 0.1f);
        }
        EXPECT_TRUE(pastHalfAndFading);
    }
}

// Rebuilds the expected spawn points sample by sample and compares them in order, row by row. For
// grid position (3, 5) the block covers x 24 to 31 and y 40 to 47, although the territory's own
// block, on an odd row, begins at x 28.
TEST_F(WeatherTest,
       SandDriftsFromTheRidgeCellsOfTheBlockFromEightTimesTheGridPositionOnAnOddRowHalfATerritoryLeft) {
    const Ground& ground = Singleton<Ground>::getInstance();
    unsigned int oddRowsWithDrift = 0;
    for (const Territory* territory : world().getTerritories()) {
        const Vector& grid = territory->getPosition();
        const DriftEmission emission(territory);
        std::vector<Vector> expected;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                const Vector sample(8 * grid.getX() + column, 8 * grid.getY() + row, 0);
                if (isDriftCell(sample)) {
                    expected.push_back(sample);
                }
            }
        }
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(emission.getSpawnPoints().size(), expected.size()) << territory->getKey();
        for (std::size_t point = 0; point < expected.size(); ++point) {
            expectNear(emission.getSpawnPoints()[point], expected[point], 0);
        }
        const bool oddRow = static_cast<int>(grid.getY()) % 2 != 0;
        if (oddRow && !expected.empty()) {
            ++oddRowsWithDrift;
            // The territory's own block begins half a territory (4 samples) further right.
            const Vector ownBlock = ground.toHeightfieldPosition(grid - Vector(0.5f, 0.5f, 0));
            EXPECT_NEAR(ownBlock.getX() - 8 * grid.getX(), 4, WEATHER_CLOSE);
            EXPECT_NEAR(ownBlock.getY() - 8 * grid.getY(), 0, WEATHER_CLOSE);
        }
    }
    // Shows that the shifted case was really met; on even rows alone the two blocks could not be
    // told apart.
    EXPECT_GT(oddRowsWithDrift, 0u);
}

TEST_F(WeatherTest, AGrainStartsFourAboveTheTerrainAtARandomPointOfARandomSpawnCell) {
    const Ground& ground = Singleton<Ground>::getInstance();
    const Territory* drifting = nullptr;
    for (const Territory* territory : world().getTerritories()) {
        // More than two cells are required, so that the choice of a cell is a real one.
        if (DriftEmission(territory).getSpawnPoints().size() > 2) {
            drifting = territory;
            break;
        }
    }
    ASSERT_NE(drifting, nullptr);
    const DriftEmission emission(drifting);
    const std::vector<Vector>& cells = emission.getSpawnPoints();
    for (unsigned int seed = 1; seed <= 50; ++seed) {
        // The seed is set twice, so that the test can repeat the draws emit() has just made. They
        // have to come in the same order, first the y fraction, then x, then the cell, and named
        // variables keep that order fixed. The upper bound of the integer is inclusive, hence the
        // size minus 1.
        nuvra::core::seedRandom(seed);
        const Entity spawn = emission.emit();
        nuvra::core::seedRandom(seed);
        const auto y = static_cast<float>(nuvra::core::getRandomFraction());
        const auto x = static_cast<float>(nuvra::core::getRandomFraction());
        const Vector& cell =
            cells[nuvra::core::getRandomInteger(static_cast<unsigned int>(cells.size() - 1))];
        expectNear(spawn.getPosition(),
                   ground.getHeightfieldSurfacePoint(cell + Vector(x, y, 0)) + Vector(0, 0, 4),
                   WEATHER_CLOSE);
        expectNear(spawn.getDirection(), Vector(1, 0, 0), 0);
        expectNear(spawn.getUp(), Vector(0, 0, 1), 0);
    }

    // The emitter's placement and owner do not move its grains.
    const DriftEmitter emitter(&owner, placedAt(Vector(0, 0, 0)), drifting);
    EXPECT_EQ(emitter.getTime(), 4000u);
    ASSERT_FALSE(emitter.getParticles().empty());
    for (const DriftParticle& grain : emitter.getParticles()) {
        const Vector start = grain.getOffset() - drifting->getWorldPosition();
        // The emitter was placed at the origin, so starts this close to the territory can only
        // come from the territory itself.
        EXPECT_LT(std::hypot(start.getX(), start.getY()), 400);
    }
}

TEST_F(WeatherTest, ATerritoryWithoutDriftCellsGetsADriftEmitterThatNeverEmits) {
    const Territory* still = nullptr;
    for (const Territory* territory : world().getTerritories()) {
        if (DriftEmission(territory).getSpawnPoints().empty()) {
            still = territory;
            break;
        }
    }
    ASSERT_NE(still, nullptr);
    // The cast gives both entries the same type, which the braced list needs. A null territory has
    // to behave like one without any drift cells.
    for (const Territory* territory : {still, static_cast<const Territory*>(nullptr)}) {
        DriftEmitter emitter(&owner, placedAt(Vector(0, 0, 0)), territory);
        for (int frame = 0; frame < 600; ++frame) {
            // 600 frames of 33 ms make 19.8 seconds, several lives of a grain.
            emitter.update(33);
        }
        // A long stall, after which an emitter catches up.
        emitter.update(20000);
        EXPECT_TRUE(emitter.getParticles().empty());
        // Asking for a spawn without any cells must still give a usable entity with its usual
        // direction.
        EXPECT_EQ(emitter.getEmission().emit().getDirection().getX(), 1);
    }
}

}  // namespace
}  // namespace veltrane::client::scene
