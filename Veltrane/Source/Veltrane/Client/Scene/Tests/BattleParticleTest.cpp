/*
 * Builds battle particles at a known spawn, ages them with update and compares the four corners of
 * their quads with worked numbers. The helpers take a particle by value, so they age a copy and
 * the caller's particle stays as it spawned. A chunk's looks are predicted by seeding the random
 * numbers and repeating its draws, which ties that test to the order in which the constructor
 * draws. An explosion is stepped through its sheet frame by frame and then past the end of its
 * life.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Nuvra/Core/Random.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/BloodParticle.h"
#include "Veltrane/Client/Scene/ChunkParticle.h"
#include "Veltrane/Client/Scene/DustParticle.h"
#include "Veltrane/Client/Scene/ExplosionParticle.h"
#include "Veltrane/Client/Scene/PlasmaParticle.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/ScrollManager.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::getRandomReal;
using nuvra::core::Vector;
using veltrane::test::expectNear;

// Slack for float arithmetic. Alphas get 0.01 instead, as their moment is rounded to a whole
// millisecond.
constexpr float CLOSE = 1e-3f;

Vector vectorOf(const float* values) { return Vector(values[0], values[1], values[2]); }

// The middle of the quad as its corners stand now.
template <typename P>
Vector centreOf(const P& particle) {
    // The sum has to start at zero, which is what a default Vector holds.
    Vector sum;
    for (unsigned int corner = 0; corner < 4; ++corner) {
        sum += vectorOf(particle.getVertex(corner).position);
    }
    return sum / 4;
}

// How far below its straight way from its origin its centre stands after that long.
template <typename P>
Vector dropAfter(P particle, unsigned int milliseconds) {
    particle.update(milliseconds);
    // Travel is the way of a whole life, so progress scales it to the way covered so far. The true
    // centre is subtracted from that point, which makes a fall come out as a positive z.
    return particle.getOffset() + particle.getTravel() * particle.getProgress() - centreOf(particle);
}

// Its first side: the length at spawn, and as it shows after that long.
template <typename P>
std::pair<float, float> sideAfter(P particle, unsigned int milliseconds) {
    // The argument picks the vertex member to measure, so that the spawned and the shown corners
    // go through the same calculation.
    const auto side = [&](auto member) {
        return (vectorOf(member(particle.getVertex(1))) - vectorOf(member(particle.getVertex(0)))).length();
    };
    const float atSpawn = side([](const auto& vertex) { return vertex.origin; });
    particle.update(milliseconds);
    return {atSpawn, side([](const auto& vertex) { return vertex.position; })};
}

template <typename P>
float alphaAt(P particle, float progress) {
    // Rounded, not truncated: 0.1 of a lifetime of 3600 must give 360 ms even if the float product
    // lands just below it.
    particle.update(static_cast<unsigned int>(std::lround(progress * particle.getLifetime())));
    return particle.getVertex(0).color[3];
}

// Turned as originPlacement leaves it; only the position differs.
nuvra::core::Entity spawnAt(const Vector& position) {
    nuvra::core::Entity spawn = originPlacement();
    spawn.setPosition(position);
    return spawn;
}

class BattleParticleTest : public nuvra::video::test::WindowTest {
protected:
    const nuvra::core::Entity spawn = spawnAt(Vector(100, 200, 30));
};

TEST_F(BattleParticleTest, ChunksAndBloodFallBelowTheirStraightWayAsTheyAgeAndEveryKindGrowsAsItGoes) {
    // The fall grows with the square of the time: 36 at 1800 ms gives 36 * (1000 / 1800)^2 =
    // 11.111 at 1000 ms. It follows milliseconds and not progress, since the lifetime drawn may
    // lie a tenth off the 1800 asked for.
    expectNear(dropAfter(ChunkParticle(spawn, 20, 1800), 1000), Vector(0, 0, 11.111f), 0.01f);
    expectNear(dropAfter(ChunkParticle(spawn, 20, 1800), 1800), Vector(0, 0, 36), 0.01f);
    expectNear(dropAfter(BloodParticle(spawn), 1000), Vector(0, 0, 100), 0.01f);
    expectNear(dropAfter(DustParticle(spawn, 20, 3600), 1000), Vector(), CLOSE);
    expectNear(dropAfter(PlasmaParticle(spawn), 1000), Vector(), CLOSE);

    struct Growth {
        const char* kind;
        std::pair<float, float> sides;
        float lifetime;
        float growth;
    };
    // Kept as named particles because the lifetime is drawn at random: the sides and the lifetime
    // in a row must come from the same particle.
    const ChunkParticle chunk(spawn, 20, 1800);
    const DustParticle dust(spawn, 20, 3600);
    const BloodParticle blood(spawn);
    const PlasmaParticle plasma(spawn);
    for (const Growth& each : {Growth{"chunk", sideAfter(chunk, 900), chunk.getLifetime(), 0.5f},
                               Growth{"dust", sideAfter(dust, 900), dust.getLifetime(), 0.5f},
                               Growth{"blood", sideAfter(blood, 900), blood.getLifetime(), 1},
                               Growth{"plasma", sideAfter(plasma, 900), plasma.getLifetime(), 0.25f}}) {
        SCOPED_TRACE(each.kind);
        // Growth is linear in the age. A chunk that lives 1800 ms has grown by 0.5 * 900 / 1800
        // after 900 ms, so its side is 1.25 times the first.
        EXPECT_NEAR(each.sides.second, each.sides.first * (1 + each.growth * 900 / each.lifetime), CLOSE);
    }
    // The plasma streak is 10 across and 20 along.
    EXPECT_NEAR(sideAfter(plasma, 0).first, 10, CLOSE);
}

TEST_F(BattleParticleTest, FadesInOverTheFadeInAndOutAfterTheFadeOut) {
    // Plasma shares the dust column and blood the chunk column. At 0.1 both have risen to 0.1 /
    // 0.2 = 0.5. Dust at 0.4 has fallen to (1 - 0.4) / 0.8 = 0.75, a chunk at 0.9 to (1 - 0.9) /
    // 0.2 = 0.5.
    struct Case {
        float progress;
        float dust;
        float chunk;
    };
    // Dust fades in to a fifth and out from there; a chunk stays whole from a fifth to four fifths.
    for (const Case& each :
         {Case{0.1f, 0.5f, 0.5f}, Case{0.2f, 1, 1}, Case{0.4f, 0.75f, 1}, Case{0.6f, 0.5f, 1},
          Case{0.8f, 0.25f, 1}, Case{0.9f, 0.125f, 0.5f}, Case{1, 0, 0}}) {
        SCOPED_TRACE(each.progress);
        EXPECT_NEAR(alphaAt(DustParticle(spawn, 20, 3600), each.progress), each.dust, 0.01f);
        EXPECT_NEAR(alphaAt(PlasmaParticle(spawn), each.progress), each.dust, 0.01f);
        EXPECT_NEAR(alphaAt(ChunkParticle(spawn, 20, 1800), each.progress), each.chunk, 0.01f);
        EXPECT_NEAR(alphaAt(BloodParticle(spawn), each.progress), each.chunk, 0.01f);
    }
    // Unseen before its first update.
    EXPECT_EQ(DustParticle(spawn, 20, 3600).getVertex(0).color[3], 0);
}

TEST_F(BattleParticleTest, AChunkDrawsItsAngleLifeSpeedLiftSidewaysAndSizeBeforeItsTextureCell) {
    nuvra::core::Entity turned = spawnAt(Vector(10, 20, 30));
    // Looks along positive y with z up, so direction, side and up are three distinct axes.
    turned.lookAt(Vector(10, 21, 30), Vector(0, 0, 1));
    nuvra::core::seedRandom(4711);
    // These draws must match the constructor's in order and range. Each one moves the generator
    // on, so a draw added, dropped or swapped there shifts the values that follow it.
    const unsigned int angle = nuvra::core::getRandomInteger(360);
    const double life = getRandomReal(0.9f, 1.1f);
    const double speed = getRandomReal(15, 30);
    const double lift = getRandomReal(0.5f, 1.0f);
    const double sideways = getRandomReal(-0.5f, 0.5f);
    const double size = getRandomReal(0.75f, 1.25f);
    const unsigned int row = nuvra::core::getRandomInteger(1);
    const unsigned int column = nuvra::core::getRandomInteger(1);

    // Seeding again rewinds the generator, and the chunk now gets the numbers just noted.
    nuvra::core::seedRandom(4711);
    const ChunkParticle chunk(turned, 20, 1800);
    // The lifetime is cut to whole milliseconds: a life of 0.9503 gives 1710.54 and so 1710.
    EXPECT_EQ(chunk.getLifetime(), static_cast<float>(static_cast<unsigned int>(1800 * life)));
    // The forward part has a fixed weight of 1 and the drawn lift and sideways parts are added to
    // it. The speed scales the sum, so a strong lift makes the whole way longer.
    const Vector way = (turned.getDirection() + turned.getSide() * static_cast<float>(sideways) +
                        turned.getUp() * static_cast<float>(lift)) *
                       static_cast<float>(speed);
    expectNear(chunk.getTravel(), way, CLOSE);
    expectNear(chunk.getOffset(), turned.getPosition(), CLOSE);
    // A corner of a square lies its side / sqrt(2) from the middle, so a side of 20 puts it at
    // 14.14. Multiplying by sqrt(2) gives the side back.
    EXPECT_NEAR(vectorOf(chunk.getVertex(0).origin).length() * std::sqrt(2.0f), 20 * size, CLOSE);
    EXPECT_FLOAT_EQ(chunk.getVertex(0).textureCoordinate[0], column * 0.5f);
    EXPECT_FLOAT_EQ(chunk.getVertex(0).textureCoordinate[1], row * 0.5f);
    // Flat on the ground, facing up, turned about the vertical by the angle.
    for (unsigned int corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(chunk.getVertex(corner).origin[2], 0, CLOSE);
    }
    const Vector firstSide = vectorOf(chunk.getVertex(1).origin) - vectorOf(chunk.getVertex(0).origin);
    const float radians = static_cast<float>(angle) * static_cast<float>(M_PI) / 180;
    EXPECT_NEAR(firstSide.getZ(), 0, CLOSE);
    // At an angle of 0 the first side runs along y. The share of y in its length is therefore the
    // cosine of the angle, a half at 60 degrees.
    EXPECT_NEAR(firstSide.getY() / firstSide.length(), std::cos(radians), CLOSE);
}

TEST_F(BattleParticleTest,
       AnExplosionPlaysItsSheetOnceFacingTheCameraAndHoldsTheLastFrameWhenItOutlivesItsLife) {
    ScrollManager& scrolling = nuvra::core::Singleton<ScrollManager>::getInstance();
    ExplosionParticle explosion(spawnAt(Vector(300, 700, 40)));
    const float lifetime = explosion.getLifetime();
    EXPECT_GE(lifetime, 1500);
    EXPECT_LE(lifetime, 1750);
    EXPECT_EQ(lifetime, std::trunc(lifetime));
    EXPECT_EQ(explosion.getDepth(), 700);
    // Its corners stand square to the focus's direction, towards the camera.
    const Vector side = vectorOf(explosion.getVertex(1).corner) - vectorOf(explosion.getVertex(0).corner);
    const Vector down = vectorOf(explosion.getVertex(3).corner) - vectorOf(explosion.getVertex(0).corner);
    // The product of two vectors is their dot product, which is 0 when they stand at right angles.
    EXPECT_NEAR(side * scrolling.getFocus().getDirection(), 0, CLOSE);
    EXPECT_NEAR(down * scrolling.getFocus().getDirection(), 0, CLOSE);
    EXPECT_NEAR(side.length(), down.length(), CLOSE);
    EXPECT_GE(side.length(), 40 - CLOSE);
    EXPECT_LE(side.length(), 60 + CLOSE);
    expectNear(centreOf(explosion), Vector(300, 700, 40), CLOSE);

    unsigned int aged = 0;
    for (unsigned int frame = 0; frame <= ExplosionParticle::LAST_FRAME; ++frame) {
        SCOPED_TRACE(frame);
        // A little past the frame's moment, so that the next one is a fraction away.
        const auto moment = static_cast<unsigned int>(std::ceil(frame * lifetime / 15 + 0.5f));
        // Update takes the time since the last call, hence the difference. With a lifetime of 1500
        // a frame lasts 100 ms: frame 3 is looked at after ceil(300.5) = 301 ms, 100 ms after
        // frame 2.
        explosion.update(moment - aged);
        aged = moment;
        const unsigned int next = std::min(frame + 1, ExplosionParticle::LAST_FRAME);
        for (unsigned int corner = 0; corner < 4; ++corner) {
            const ExplosionParticle::Vertex& vertex = explosion.getVertex(corner);
            // Corners run around the cell, so 1 and 2 lie on its right edge and 2 and 3 on its
            // lower edge.
            const float across = corner == 1 || corner == 2 ? 0.25f : 0;
            const float downward = corner >= 2 ? 0.25f : 0;
            // The sheet has four cells in a row: frame 6 is column 2 of row 1 and starts at 0.5
            // across and 0.25 down.
            EXPECT_FLOAT_EQ(vertex.frameCoordinate[0], (frame % 4) * 0.25f + across) << corner;
            EXPECT_FLOAT_EQ(vertex.frameCoordinate[1], (frame / 4) * 0.25f + downward) << corner;
            EXPECT_FLOAT_EQ(vertex.nextFrameCoordinate[0], (next % 4) * 0.25f + across) << corner;
            EXPECT_FLOAT_EQ(vertex.nextFrameCoordinate[1], (next / 4) * 0.25f + downward) << corner;
        }
    }
    // Dead and kept one more update, it still shows the last cell of the sheet.
    explosion.update(1000);
    EXPECT_GT(explosion.getAge(), explosion.getLifetime());
    // Corner 2 is the far corner of its cell, so 1 is the edge of the sheet.
    EXPECT_FLOAT_EQ(explosion.getVertex(2).frameCoordinate[0], 1);
    EXPECT_FLOAT_EQ(explosion.getVertex(2).nextFrameCoordinate[1], 1);
    EXPECT_EQ(explosion.getVertex(0).interpolation, 0);
    expectNear(centreOf(explosion), Vector(300, 700, 40), CLOSE);
}

}  // namespace
}  // namespace veltrane::client::scene
