/*
 * Checks cluster and nuclear explosion sequences in a live scene: their sound, their randomly
 * drawn looks, their place on the terrain and the picture they give. A sequence is built from a
 * territory's ID, aged with update and compared with what the culling, ground and scrolling
 * singletons and the fixture's list of sounds report. For drawn values many sequences are built,
 * and each is held against the allowed range and all together against its ends. The picture test
 * compares the scene before a battle with the scene about two seconds into it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Nuvra/Core/Random.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "SceneEffectsFixture.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/ClusterExplosionSequence.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/NuclearExplosionSequence.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using veltrane::test::expectNear;

constexpr float CLOSE = 1e-3f;
// Enough draws to meet every value of a small set and both ends of a range. If ten sounds are
// equally likely, the chance that a given one is missing after 300 draws is 0.9^300, about 2e-14.
constexpr unsigned int DRAWN = 300;

class ExplosionSequenceTest : public SceneEffectsFixture {
protected:
    // Of a sequence standing on its territory: the offset from the
    // territory's centre in territories, taken back out of its world position.
    static Vector gridOffsetOf(const ExplosionSequence& sequence, const Territory& territory) {
        const Vector& grid = territory.getPosition();
        // Odd rows lie half a territory, 128 units, further right.
        const float oddRowShift = static_cast<int>(grid.getY()) % 2 != 0 ? 128 : 0;
        const Vector& position = sequence.getPosition();
        // Undoes centre = 556 + 256 * cell. On column 5 of row 5 the centre is at x 556 + 128 +
        // 1280 = 1964; a sequence at 2028 gives 1344 / 256 - 5 = 0.25.
        return Vector((position.getX() - 556 - oddRowShift) / 256 - grid.getX(),
                      (position.getY() - 556) / 256 - grid.getY(), 0);
    }
};

TEST_F(ExplosionSequenceTest,
       PlaysItsSoundOnceInTheFirstUpdateThatMovesItsTimeAlsoWhileItsTerritoryIsOutOfView) {
    for (Territory* territory : {landInView(), territoryOutOfView()}) {
        const bool inView = Singleton<CullCalculator>::getInstance().isVisible(territory->getID());
        SCOPED_TRACE(inView);
        for (const bool nuclear : {false, true}) {
            std::unique_ptr<ExplosionSequence> sequence;
            if (nuclear) {
                sequence = std::make_unique<NuclearExplosionSequence>(territory->getID());
            } else {
                sequence = std::make_unique<ClusterExplosionSequence>(territory->getID());
            }
            EXPECT_EQ(sequence->isVisible(), inView);
            // The list keeps growing through the loops, so sounds are counted from here.
            const std::size_t before = sounds().size();
            // An update of 0 ms does not move the time and must not use up the one sound.
            sequence->update(0);
            EXPECT_EQ(sequence->getTime(), 0u);
            EXPECT_EQ(sounds().size(), before);
            sequence->update(16);
            EXPECT_EQ(sequence->getTime(), 16u);
            ASSERT_EQ(sounds().size(), before + 1);
            const nuvra::audio::Playback& sound = sounds().back();
            // A search from the back that may start no later than position 0 finds the prefix only
            // at the very beginning of the name.
            EXPECT_EQ(sound.name.rfind(nuclear ? "sMegaExplosion" : "sBattle", 0), 0u) << sound.name;
            EXPECT_EQ(sound.group, "");
            EXPECT_TRUE(sound.positional);
            EXPECT_FALSE(sound.flag);
            EXPECT_EQ(sound.tag, "");
            expectNear(sound.position, sequence->getPosition(), CLOSE);
            // Neither an empty nor a later update may sound again once the sequence has started.
            sequence->update(0);
            sequence->update(16);
            sequence->update(5000);
            EXPECT_EQ(sounds().size(), before + 1);
            // 5032 ms have gone by, more than the longest duration of 3000, and the time stops at
            // the duration.
            EXPECT_EQ(sequence->getTime(), sequence->getDuration());
        }
    }
}

TEST_F(ExplosionSequenceTest, AFirstUpdateThatReachesTheDurationSoundsAndEndsTheSequence) {
    ClusterExplosionSequence sequence(landInView()->getID());
    const std::size_t before = sounds().size();
    // Start and end fall into one update here; the sound must not be skipped because the sequence
    // is already over.
    sequence.update(sequence.getDuration());
    EXPECT_EQ(sounds().size(), before + 1);
    EXPECT_TRUE(sequence.hasPassed(sequence.getDuration()));
    // The cluster sheet has 8 by 4 cells, so 31 is the last of its 32 frames.
    EXPECT_EQ(sequence.getFrame(), 31u);
}

TEST_F(ExplosionSequenceTest, ClusterAndNuclearExplosionsDrawTheirLooksFromTheirRanges) {
    // The height is the width times the height factor: a cluster 60 wide is 120 high, while a
    // nuclear explosion is square.
    struct Case {
        bool nuclear;
        unsigned int shortest, longest;
        float smallest, largest, heightFactor;
        std::set<std::string> textures;
        std::set<std::string> sounds;
        float columnCell, rowCell;
    };
    std::set<std::string> clusterSounds;
    for (int digit = 0; digit < 10; ++digit) {
        clusterSounds.insert("sBattle" + std::to_string(digit));
    }
    const std::vector<Case> cases = {
        {false,
         2000,
         3000,
         50,
         75,
         2,
         {"tClusterExplosion0", "tClusterExplosion1", "tClusterExplosion2"},
         clusterSounds,
         1.0f / 8,
         1.0f / 4},
        {true, 2500, 3000, 200, 250, 1, {"tNuclearExplosion"}, {"sMegaExplosion"}, 1.0f / 8, 1.0f / 8},
    };
    const Territory* territory = landInView();
    const Vector focusDirection = Singleton<ScrollManager>::getInstance().getFocus().getDirection();
    for (const Case& kind : cases) {
        SCOPED_TRACE(kind.nuclear);
        std::set<std::string> textures;
        std::set<std::string> soundsHeard;
        std::set<unsigned int> durations;
        for (unsigned int drawn = 0; drawn < DRAWN; ++drawn) {
            std::unique_ptr<ExplosionSequence> sequence;
            if (kind.nuclear) {
                sequence = std::make_unique<NuclearExplosionSequence>(territory->getID());
            } else {
                sequence = std::make_unique<ClusterExplosionSequence>(territory->getID());
            }
            EXPECT_EQ(sequence->getTerritoryID(), territory->getID());
            EXPECT_GE(sequence->getDuration(), kind.shortest);
            EXPECT_LE(sequence->getDuration(), kind.longest);
            // Collected to show that the duration is really drawn: a fixed one would leave a
            // single entry.
            durations.insert(sequence->getDuration());
            const Vector& size = sequence->getSize();
            EXPECT_GE(size.getX(), kind.smallest);
            EXPECT_LE(size.getX(), kind.largest);
            EXPECT_NEAR(size.getY(), kind.heightFactor * size.getX(), CLOSE);
            textures.insert(sequence->getTexture());
            // One cell of the sheet, across the camera's line of sight.
            EXPECT_NEAR(sequence->getVertices()[2].u, kind.columnCell, CLOSE);
            // Corner 2 is the far corner of the cell. Before the first update the sequence shows
            // the first cell, so its coordinates equal the size of one cell.
            EXPECT_NEAR(sequence->getVertices()[2].v, kind.rowCell, CLOSE);
            expectNear(sequence->getDirection(), focusDirection, CLOSE);
            // One millisecond is enough to set off the sound, whose name is then the last in the
            // list.
            sequence->update(1);
            soundsHeard.insert(sounds().back().name);
        }
        // Equal sets mean that every expected texture turned up and no other did.
        EXPECT_EQ(textures, kind.textures);
        EXPECT_EQ(soundsHeard, kind.sounds);
        EXPECT_GT(durations.size(), 50u);
    }
}

TEST_F(ExplosionSequenceTest,
       StandsOnTheTerrainNearItsTerritorysCentreWithItsCentreRaisedByFourTenthsOfItsHeight) {
    const Ground& ground = Singleton<Ground>::getInstance();
    // Both an even and an odd row, whose cells lie half a territory further right.
    for (const Vector& grid : {Vector(4, 4), Vector(5, 5)}) {
        const Territory* territory = Singleton<shared::world::World>::getInstance().getTerritoryAt(
            Vector(grid.getX(), grid.getY(), 0, 1));
        SCOPED_TRACE(territory->getKey());
        for (const bool nuclear : {false, true}) {
            SCOPED_TRACE(nuclear);
            const float columnBound = nuclear ? 0.2f : 0.4f;
            // Both start beyond the opposite end of the ranges, so the first offset replaces them.
            Vector least(1, 1, 0);
            Vector most(-1, -1, 0);
            for (unsigned int drawn = 0; drawn < DRAWN; ++drawn) {
                std::unique_ptr<ExplosionSequence> sequence;
                if (nuclear) {
                    sequence = std::make_unique<NuclearExplosionSequence>(territory->getID());
                } else {
                    sequence = std::make_unique<ClusterExplosionSequence>(territory->getID());
                }
                const Vector offset = gridOffsetOf(*sequence, *territory);
                EXPECT_GE(offset.getX(), -columnBound - CLOSE);
                EXPECT_LE(offset.getX(), columnBound + CLOSE);
                EXPECT_GE(offset.getY(), -0.5f - CLOSE);
                EXPECT_LE(offset.getY(), 0.3f + CLOSE);
                // Narrows or widens the bound in place, one coordinate at a time.
                least.min(offset);
                most.max(offset);
                // The ground is asked at the offset point and not at the territory's centre, as
                // the terrain may be higher or lower there.
                const Vector surface = ground.getSurfacePoint(territory->getPosition() + offset);
                // A sequence 100 high has its centre 40 above the ground, so taking off four
                // tenths of the height leads back to the surface.
                EXPECT_NEAR(sequence->getPosition().getZ() - 0.4f * sequence->getSize().getY(),
                            surface.getZ(), 0.01f);
            }
            // The ranges are used to their ends.
            EXPECT_LT(least.getX(), -columnBound * 0.9f);
            EXPECT_GT(most.getX(), columnBound * 0.9f);
            // Nine tenths of -0.5 and of 0.3, the ends along the column.
            EXPECT_LT(least.getY(), -0.45f);
            EXPECT_GT(most.getY(), 0.27f);
        }
    }
}

TEST_F(ExplosionSequenceTest, ABattlesExplosionsAreDrawnOverItsTerritoryFacingTheCamera) {
    Territory* battlefield = landInView();
    addEvent(5, battlefield, 4, 2, 1);
    ExplosionView& view = *Singleton<WorldScene>::getInstance().getExplosionView();
    // Drawn before the events are played, as the picture to compare with.
    const veltrane::test::ScreenImage quiet = drawScene();
    // The clusters' delays are drawn at random; a seed keeps their count at the
    // picture repeatable.
    nuvra::core::seedRandom(85);
    view.playEvents();
    // Most have started and none has ended by then: the earliest starts after
    // 250 ms and lasts at least 2000 ms.
    for (int frame = 0; frame < 130; ++frame) {
        // 130 updates make 2080 ms, before the 2250 ms at which the first sequence could end. The
        // view alone is updated, so the rest of the scene stands still between the two pictures.
        view.update(16);
    }
    // Four troopers, two tanks and a bomber give 26 clusters, so more than ten running means a
    // good part has started.
    ASSERT_GT(view.getSequences().size(), 10u);
    const veltrane::test::ScreenImage battle = drawScene();
    saveScreenshot("BattleExplosions");
    // Changed pixels lie over the territory, in the quads' projected reach.
    const Vector centre = Singleton<WorldScene>::getInstance().getViewFrustum()->project(
        Singleton<Ground>::getInstance().getSurfacePoint(battlefield->getPosition()));
    long near = 0;
    long far = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const veltrane::test::Pixel before = quiet.at(x, y);
            const veltrane::test::Pixel after = battle.at(x, y);
            // Small differences in colour are ignored: 10, 10 and 9 add up to 29 and do not count
            // as a change.
            if (std::abs(before.red - after.red) + std::abs(before.green - after.green) +
                    std::abs(before.blue - after.blue) <
                30) {
                continue;
            }
            const bool inReach = std::abs(x - centre.getX()) < 200 && std::abs(y - centre.getY()) < 250;
            (inReach ? near : far) += 1;
        }
    }
    EXPECT_GT(near, 2000);
    // A single changed pixel outside the reach fails the test, so an explosion drawn at another
    // territory would show here.
    EXPECT_EQ(far, 0);
}

}  // namespace
}  // namespace veltrane::client::scene
