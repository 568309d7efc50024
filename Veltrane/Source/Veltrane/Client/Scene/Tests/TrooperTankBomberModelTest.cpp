/*
 * Puts troopers, tanks and bombers in their states and checks what their particle emitters do:
 * kind, timing, place, release with the model, and look on screen. A model's update advances its
 * state and pose, while the emitters get their time from the one shared EffectView, so a test must
 * drive both, and their order within a frame decides what a check sees. Ground effects gain time
 * only in view, so the camera has to be placed before the effects are updated. The climate is set
 * before the models it concerns are constructed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ActorModelFixture.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Scene/TransparentView.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/BomberModel.h"
#include "Veltrane/Client/Scene/ChunkEmitter.h"
#include "Veltrane/Client/Scene/DustEmitter.h"
#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/TankModel.h"
#include "Veltrane/Client/Scene/TrooperModel.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::scene::GenericEmitter;
using shared::world::Unit;
using shared::world::World;

// Climate numbers as World::setClimate takes them.
constexpr unsigned int ARCTIC = 0;
constexpr unsigned int DESERT = 1;
constexpr unsigned int TROPICAL = 2;

EffectView& effects() { return Singleton<EffectView>::getInstance(); }

// The ground emitter's kind and texture, its particles' size and lifetime.
struct GroundLook {
    std::string texture;
    float size;
    unsigned int lifetime;
};

// Tries chunks first, where a mismatch gives a null pointer and falls through. The cast to a
// DustEmitter reference throws std::bad_cast for any third kind, so an unexpected emitter fails
// the test instead of yielding an empty look.
GroundLook lookOf(const GenericEmitter& emitter) {
    if (const auto* chunks = dynamic_cast<const ChunkEmitter*>(&emitter)) {
        return {chunks->getTexture(), chunks->getParticleSize(), chunks->getParticleLifetime()};
    }
    const auto& dust = dynamic_cast<const DustEmitter&>(emitter);
    return {dust.getTexture(), dust.getParticleSize(), dust.getParticleLifetime()};
}

class TrooperTankBomberModelTest : public ActorModelFixture {
protected:
    // Every test here that depends on the climate calls this before it constructs its models, and
    // settles the choice with resolveSettings.
    static void setClimate(unsigned int climate) {
        World& world = Singleton<World>::getInstance();
        world.setClimate(climate);
        world.resolveSettings();
    }

    // The camera over the unit's territory, so that its model is in view.
    void viewTerritoryOf(const Unit& unit) {
        // The eye stands 300 south of the territory's ground point and 600 above it, looking down
        // at that point.
        const Vector ground = Singleton<World>::getInstance().getWorldPosition(unit.getPosition());
        viewFrom(ground + Vector(0, -300, 600), ground);
    }
    // Somewhere far off the map.
    void viewNothing() { viewFrom(Vector(-20000, -20000, 600), Vector(-20000, -19700, 0)); }
};

TEST_F(TrooperTankBomberModelTest, WalkingUnitsKickUpWhatTheClimateLaysOnTheGround) {
    struct Case {
        unsigned int climate;
        GroundLook trooper;
        GroundLook tank;
    };
    // Size follows the unit, 20 for a trooper and 30 for a tank in each climate. Lifetime follows
    // the kind of particle, 1800 for chunks and 3600 for dust. Only in the desert do both units
    // share a texture.
    for (const Case& each : {Case{ARCTIC, {"tSnowChunks", 20, 1800}, {"tDirtChunks", 30, 1800}},
                             Case{DESERT, {"tDust", 20, 3600}, {"tDust", 30, 3600}},
                             Case{TROPICAL, {"tGrassChunks", 20, 1800}, {"tMudChunks", 30, 1800}}}) {
        SCOPED_TRACE(each.climate);
        setClimate(each.climate);
        TrooperModel trooper(addUnit(TROOPER, local, Vector(4, 4))->getID());
        TankModel tank(addUnit(TANK, local, Vector(5, 4))->getID());
        // Pointers to the common base let one loop check both models, each against its own column
        // of the case.
        for (const auto& [model, look] :
             {std::pair<const GroundUnitModel*, GroundLook>{&trooper, each.trooper},
              std::pair<const GroundUnitModel*, GroundLook>{&tank, each.tank}}) {
            const GroundLook shown = lookOf(model->getGroundEmitter());
            EXPECT_EQ(shown.texture, look.texture);
            EXPECT_EQ(shown.size, look.size);
            EXPECT_EQ(shown.lifetime, look.lifetime);
            EXPECT_EQ(model->getGroundEmitter().getOwner(), model);
            // The model has been given no state yet, so its emitter must exist with its look
            // settled but not run.
            EXPECT_FALSE(model->getGroundEmitter().isActive());
        }
    }
}

TEST_F(TrooperTankBomberModelTest, WalkingEffectsRunExactlyWhileWalkingOrMarchingAndDeathEffectsWhileDying) {
    setClimate(TROPICAL);
    TrooperModel trooper(addUnit(TROOPER, local, Vector(3, 3), MOVED, Vector(2, 3))->getID());
    TankModel tank(addUnit(TANK, local, Vector(5, 3), MOVED, Vector(4, 3))->getID());
    BomberModel bomber(addUnit(BOMBER, local, Vector(7, 3), MOVED, Vector(6, 3))->getID());
    // Each model is paired with its walking emitter first and its death emitter second. The
    // bomber's walking effect is its plasma, as it has no ground emitter here.
    const std::vector<std::pair<UnitModel*, std::pair<const GenericEmitter*, const GenericEmitter*>>> models =
        {
            {&trooper, {&trooper.getGroundEmitter(), &trooper.getBloodEmitter()}},
            {&tank, {&tank.getGroundEmitter(), &tank.getExplosionEmitter()}},
            {&bomber, {&bomber.getPlasmaEmitter(), &bomber.getExplosionEmitter()}},
        };
    // The same models go through the state numbers in turn without being rebuilt, so a state must
    // also switch off what the one before it started, not just start its own effect.
    for (unsigned int state = UnitModel::IDLE; state <= UnitModel::DYING; ++state) {
        SCOPED_TRACE(state);
        for (const auto& [model, emitters] : models) {
            model->setState(state, true);
            EXPECT_EQ(emitters.first->isActive(), state == UnitModel::MOVING || state == UnitModel::ORDERED);
            EXPECT_EQ(emitters.second->isActive(), state == UnitModel::DYING);
        }
    }
}

TEST_F(TrooperTankBomberModelTest,
       ADyingTrooperBleedsOneBurstOfOneHundredFiftyDropsWithinThreeHundredMsFromItsTorso) {
    Unit* unit = addUnit(TROOPER, other, Vector(3, 2), MOVED_DESTROYED, Vector(2, 2));
    TrooperModel trooper(unit->getID());
    // Synchronize places the model at its unit. Replay then starts the walk from the last
    // position, on which this unit is destroyed.
    trooper.synchronize();
    trooper.replay();
    const BloodEmitter& blood = trooper.getBloodEmitter();
    viewNothing();
    // It runs on out of view, and never before the death.
    while (trooper.isState(UnitModel::MOVING)) {
        EXPECT_FALSE(blood.isActive());
        // The effects go first and the model second. In the frame where the trooper dies, the
        // burst is then planned but no drop is made yet, which the checks after the loop rely on.
        effects().update(20);
        trooper.update(20);
    }
    ASSERT_TRUE(trooper.isState(UnitModel::DYING));
    EXPECT_TRUE(blood.isActive());
    EXPECT_TRUE(blood.getParticles().empty());
    // The emitter's own clock at the death. The planned emission times are on the same clock, so
    // both can be compared directly.
    const std::uint32_t death = blood.getTime();
    // A copy, because the next update takes the times that fall due out of the emitter's list, and
    // they are needed later to work out the ages.
    const std::vector<std::uint32_t> times(blood.getEmissionTimes().begin(), blood.getEmissionTimes().end());
    ASSERT_EQ(times.size(), 150u);
    EXPECT_GE(times.front(), death);
    EXPECT_LE(times.back(), death + 300);

    // Exactly the length of the burst's window, so all 150 drops fall due in this one update, even
    // one planned for its last millisecond.
    effects().update(300);
    // The emitter's own rate of 10 drops a 100 ms goes on from the end of the
    // burst's window, so drops of its first burst may fall due at that very time.
    const std::size_t rateDropsDue = 10 - blood.getEmissionTimes().size();
    // If 9 of the next ten are still waiting, one fell due at once and 151 drops are out; if all
    // ten wait, there are exactly 150.
    ASSERT_EQ(blood.getParticles().size(), 150u + rateDropsDue);
    // Each drop aged by its lateness in the update that made it.
    std::vector<float> ages;
    for (const BloodParticle& drop : blood.getParticles()) {
        ages.push_back(drop.getAge());
    }
    // A drop planned 120 ms after the death is made by an update that ends at 300 ms, so it must
    // already be 180 ms old. Without this ageing, the drops of a long frame would all start as one
    // clump.
    std::vector<float> lateness;
    for (std::uint32_t time : times) {
        lateness.push_back(static_cast<float>(death + 300 - time));
    }
    // Drops of the steady rate that are due at the very end of the update are 0 ms late, so they
    // are added as zeros.
    lateness.resize(lateness.size() + rateDropsDue, 0.0f);
    // Sorting both lists leaves the order in which the emitter stores its drops open. Whole
    // milliseconds up to 300 are exact in a float, so the lists can be compared for equality.
    std::sort(ages.begin(), ages.end());
    std::sort(lateness.begin(), lateness.end());
    EXPECT_EQ(ages, lateness);
    // From the chest above the torso's pivot, within the sphere's radius as the model scales it.
    const Vector chest = trooper.getPartTransformation("mshunit0torso") * Vector(0, 0, 7.5f);
    // Drops up to 300 ms old must pass too, so the offset is taken as the point where a drop
    // began, not where it has flown since.
    for (const BloodParticle& drop : blood.getParticles()) {
        EXPECT_LE((drop.getOffset() - chest).length(), 5 * ActorModel::modelScale.getZ() + 1e-2f);
    }

    // Leaving the death stops the emitter and also discards the times it had planned, such as
    // those of the next ten drops, so none appears from a sinking body.
    trooper.setState(UnitModel::SINKING, false);
    EXPECT_FALSE(blood.isActive());
    EXPECT_TRUE(blood.getEmissionTimes().empty());
}

TEST_F(TrooperTankBomberModelTest, ADyingTankOrBomberExplodesOnceAtEachDeath) {
    TankModel tank(addUnit(TANK, other, Vector(3, 2))->getID());
    BomberModel bomber(addUnit(BOMBER, other, Vector(6, 2))->getID());
    // The most flashes seen at once over three seconds of the death, and
    // whether all were gone by their end.
    const auto flashesOfOneDeath = [](UnitModel& model, const ExplosionEmitter& explosion) {
        // Only the effects are updated in the loop, so the model stays in its death for the full
        // 30 steps of 100 ms. An explosion that repeated would show as more than 20 flashes at
        // once or as flashes left at the end.
        model.setState(UnitModel::DYING, true);
        std::size_t most = 0;
        for (int step = 0; step < 30; ++step) {
            effects().update(100);
            most = std::max(most, explosion.getParticles().size());
        }
        // Takes the model out of its death, so that the next call enters it anew.
        model.setState(UnitModel::SINKING, true);
        return std::pair(most, explosion.getParticles().empty());
    };
    // The second round shows that the explosion is armed again by a new death and is not spent
    // after the first.
    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death);
        EXPECT_EQ(flashesOfOneDeath(tank, tank.getExplosionEmitter()), std::pair(std::size_t{20}, true));
        EXPECT_EQ(flashesOfOneDeath(bomber, bomber.getExplosionEmitter()), std::pair(std::size_t{20}, true));
    }
}

TEST_F(TrooperTankBomberModelTest, TheBombersPlasmaStreamsFromItsBodyWhereverTheAnimationCarriesIt) {
    BomberModel bomber(addUnit(BOMBER, local, Vector(4, 4))->getID());
    bomber.synchronize();
    bomber.setState(UnitModel::ORDERED, true);
    for (int step = 0; step < 20; ++step) {
        // The model moves first, its body's matrix is read next and the effects are updated last,
        // so the new streaks and the expected line use the same pose. Reading the matrix before
        // this update would compare against the previous pose.
        bomber.update(37);
        const nuvra::core::Matrix body = bomber.getPartTransformation("mshUnit2");
        // Streaks past this count are taken as the new ones, which needs them to be appended and
        // none to be removed during the 20 steps, 740 ms in all.
        const std::size_t before = bomber.getPlasmaEmitter().getParticles().size();
        effects().update(37);
        const auto& streaks = bomber.getPlasmaEmitter().getParticles();
        // The new ones start on the line across the tail, as the body stands now.
        for (std::size_t index = before; index < streaks.size(); ++index) {
            const Vector start = streaks[index].getOffset();
            const Vector across = body * Vector(-8, 5, 0) - body * Vector(-8, -5, 0);
            const Vector fromEnd = start - body * Vector(-8, -5, 0);
            // The product of two vectors is their dot product, so this takes away the part along
            // the line and measures what is left. With across (0, 10, 0) and fromEnd (0, 4, 0) the
            // factor is 40 / 100 = 0.4 and the distance is 0.
            EXPECT_NEAR((fromEnd - across * ((fromEnd * across) / (across * across))).length(), 0, 0.05f);
            EXPECT_LE(fromEnd.length(), across.length() + 0.05f);
        }
    }
    // The loop above checks nothing when no streak appears, so this makes sure that there were
    // some.
    EXPECT_GT(bomber.getPlasmaEmitter().getParticles().size(), 10u);
}

TEST_F(TrooperTankBomberModelTest, GroundEffectsStandStillOutOfViewAndAModelTakesItsEffectsWithItAtOnce) {
    setClimate(DESERT);
    Unit* walking = addUnit(TROOPER, local, Vector(4, 4));
    auto trooper = std::make_unique<TrooperModel>(walking->getID());
    auto tank = std::make_unique<TankModel>(addUnit(TANK, local, Vector(4, 4))->getID());
    auto bomber = std::make_unique<BomberModel>(addUnit(BOMBER, local, Vector(4, 4))->getID());
    // The casts give the list one element type, as the three pointers have different ones.
    for (UnitModel* model : {static_cast<UnitModel*>(trooper.get()), static_cast<UnitModel*>(tank.get()),
                             static_cast<UnitModel*>(bomber.get())}) {
        model->synchronize();
        model->setState(UnitModel::ORDERED, true);
    }
    // Starts the trooper's blood, while the tank and the bomber go on marching.
    trooper->setState(UnitModel::DYING, true);
    viewNothing();
    effects().update(500);
    // Out of view the ground emitters get no time at all, so their clocks stay at 0 after an
    // update of 500 ms.
    EXPECT_EQ(trooper->getGroundEmitter().getTime(), 0u);
    EXPECT_EQ(tank->getGroundEmitter().getTime(), 0u);
    EXPECT_EQ(trooper->getBloodEmitter().getTime(), 500u);
    // The tank is not dying, yet its explosion emitter's clock runs. A clock's advance therefore
    // depends on the view for ground effects, not on whether the emitter is active.
    EXPECT_EQ(tank->getExplosionEmitter().getTime(), 500u);
    EXPECT_EQ(bomber->getPlasmaEmitter().getTime(), 500u);

    // All three units stand on the same territory, so this one view takes in every model.
    viewTerritoryOf(*walking);
    effects().update(1500);
    // 1500 and not 2000: the 500 ms spent out of view are lost, not caught up on return.
    EXPECT_EQ(tank->getGroundEmitter().getTime(), 1500u);
    EXPECT_FALSE(dynamic_cast<const DustEmitter&>(tank->getGroundEmitter()).getParticles().empty());
    EXPECT_FALSE(trooper->getBloodEmitter().getParticles().empty());
    EXPECT_FALSE(bomber->getPlasmaEmitter().getParticles().empty());
    // With particles in flight the models go, and their emitters leave the
    // view with them: the view's next pass reaches none of them.
    trooper.reset();
    tank.reset();
    bomber.reset();
    effects().update(100);
    const nuvra::scene::ScopedCamera filming(&camera);
    effects().render();
}

TEST_F(TrooperTankBomberModelTest, TroopersAndTanksFidgetAfterWaitsOfUpToTwelveSecondsAndABomberAllTheTime) {
    struct Case {
        unsigned int type;
        const char* animation;
        unsigned int longestWait;
    };
    // The waits and the choice of variant are random. A fixed seed makes each run draw the same
    // ones, so the bounds below cannot fail by chance.
    nuvra::core::seedRandom(2024);
    for (const Case& each : {Case{TROOPER, "anmUnit0Idle", 12000}, Case{TANK, "anmUnit1Idle", 12000},
                             Case{BOMBER, "anmUnit2Idle", 0}}) {
        SCOPED_TRACE(each.animation);
        Unit* unit = addUnit(each.type, local, Vector(2 + each.type * 2, 6));
        std::unique_ptr<UnitModel> model;
        if (each.type == TROOPER) {
            model = std::make_unique<TrooperModel>(unit->getID());
        } else if (each.type == TANK) {
            model = std::make_unique<TankModel>(unit->getID());
        } else {
            model = std::make_unique<BomberModel>(unit->getID());
        }
        model->synchronize();
        std::set<std::string> variants;
        unsigned int idleFor = 0;
        unsigned int longestIdle = 0;
        int starts = 0;
        bool wasPlaying = false;
        unsigned int playedFor = 0;
        for (unsigned int time = 0; time < 120000; time += 50) {
            model->update(50);
            // Part of a name is enough to match, so this holds for each of the numbered variants,
            // which the loop below then tells apart.
            const bool playing = model->isAnimationPlaying(each.animation);
            // One begins where none played, or where the last one's time starts again.
            starts += playing && (!wasPlaying || model->getTime() < playedFor) ? 1 : 0;
            wasPlaying = playing;
            // Kept for the next round: if the time goes from 1500 back to 40, a new fidget has
            // begun. That is how starts are counted when one follows another with no pause
            // between.
            playedFor = model->getTime();
            idleFor = playing ? 0 : idleFor + 50;
            longestIdle = std::max(longestIdle, idleFor);
            for (const char* variant : {"0", "1", "2"}) {
                if (model->isAnimationPlaying(std::string(each.animation) + variant)) {
                    variants.insert(variant);
                }
            }
        }
        // The 100 ms allow for two updates, since a wait is only noticed in steps of 50. For the
        // bomber they are all the idle time permitted.
        EXPECT_LE(longestIdle, each.longestWait + 100);
        // Over 120 s, 8 starts leave 15 s for each wait of up to 12 s and the fidget after it. A
        // bomber without waits must manage one every 6 s.
        EXPECT_GE(starts, each.type == BOMBER ? 20 : 8);
        EXPECT_EQ(variants.size(), 3u);
    }
}

// Pixels of the picture, within 50 of the point, that the test holds.
template <typename Test>
long countAround(const veltrane::test::ScreenImage& picture, const Vector& pixel, const Test& test) {
    // The square is 100 pixels a side, and the part outside the picture is skipped. A point near
    // an edge or off the picture thus gives a smaller count or 0, not a read out of bounds.
    long found = 0;
    for (int y = static_cast<int>(pixel.getY()) - 50; y < static_cast<int>(pixel.getY()) + 50; ++y) {
        for (int x = static_cast<int>(pixel.getX()) - 50; x < static_cast<int>(pixel.getX()) + 50; ++x) {
            if (x >= 0 && y >= 0 && x < picture.getWidth() && y < picture.getHeight()) {
                found += test(picture.at(x, y)) ? 1 : 0;
            }
        }
    }
    return found;
}

// Where the middle of the emitter's particles shows.
template <typename E>
Vector middleOf(const E& emitter, const nuvra::scene::ViewFrustum& frustum) {
    // One vertex of each particle is enough, as the result only has to fall close enough for
    // countAround's square to take in the effect.
    Vector sum;
    for (const auto& particle : emitter.getParticles()) {
        sum += Vector(particle.getVertex(0).position[0], particle.getVertex(0).position[1],
                      particle.getVertex(0).position[2]);
    }
    // With no particles the divisor becomes 1, which avoids a division by zero; the origin is
    // projected then.
    return frustum.project(sum / static_cast<float>(std::max<std::size_t>(1, emitter.getParticles().size())));
}

TEST_F(TrooperTankBomberModelTest, TheEffectsShowAsAPlayerSeesThemInBattle) {
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    // In the arctic the trooper throws up snow and the tank dirt, so these two ground textures are
    // all that the five models need beside blood, explosion and plasma.
    for (const char* name : {"SnowChunks", "DirtChunks", "Blood", "GenericExplosion", "Plasma"}) {
        textures.add(
            std::string("t") + name,
            new nuvra::video::Texture(std::string("t") + name,
                                      test::sourcePath(std::string("Data/Textures/") + name + ".png")));
    }
    setClimate(ARCTIC);
    // Marching in place: a trooper, a tank and a bomber; dying: a trooper and a tank.
    TrooperModel trooper(addUnit(TROOPER, local, Vector(3, 4))->getID());
    TankModel tank(addUnit(TANK, local, Vector(4, 4))->getID());
    BomberModel bomber(addUnit(BOMBER, local, Vector(5, 4))->getID());
    TrooperModel dyingTrooper(addUnit(TROOPER, other, Vector(3, 5))->getID());
    TankModel dyingTank(addUnit(TANK, other, Vector(5, 5))->getID());
    const std::vector<UnitModel*> models = {&trooper, &tank, &bomber, &dyingTrooper, &dyingTank};
    for (UnitModel* model : models) {
        model->synchronize();
        // The owner decides the part: the local player's three units march, the other player's two
        // die.
        model->setState(model->getUnit()->getOwner() == local ? UnitModel::ORDERED : UnitModel::DYING, true);
    }
    const Vector centre = Singleton<World>::getInstance().getWorldPosition(Vector(4, 4.5f));
    // As the world's camera looks, from farther off; the explosions face it.
    viewFrom(centre + WorldScene::cameraOffset * 1.8f, centre);
    ScrollManager& scrolling = Singleton<ScrollManager>::getInstance();
    scrolling.setCamera(&camera);
    scrolling.setViewFrustum(&frustum);
    // Comes after the camera and the frustum have been handed over and the view has been set.
    scrolling.computeFocusOffset();
    // 40 frames of 20 ms make 800 ms, so the blood burst's 300 ms are over and its drops are in
    // flight when the picture is taken.
    for (int frame = 0; frame < 40; ++frame) {
        for (UnitModel* model : models) {
            model->update(20);
        }
        effects().update(20);
    }
    // The effects are blended over what is already drawn, so they go through this view after the
    // solid models.
    nuvra::scene::TransparentView blended(originPlacement());
    blended.add(&effects());
    {
        const nuvra::scene::ScopedCamera filming(&camera);
        display().clear();
        for (UnitModel* model : models) {
            model->render();
        }
        blended.render();
    }
    const veltrane::test::ScreenImage shown = readPixels();
    shown.savePNG(test::screenshotPath("BattleEffects"));

    using veltrane::test::Pixel;
    // Bright and nearly grey, such as (200, 190, 210). The other four tests each want one channel
    // well apart from another, so such a pixel passes none of them.
    const auto snowy = [](const Pixel& pixel) {
        return pixel.red > 150 && pixel.blue > 150 && std::abs(pixel.red - pixel.blue) < 50;
    };
    // Brown, with the channels falling from red to blue: (120, 90, 60) passes, while a grey of
    // (120, 120, 120) does not.
    const auto earthy = [](const Pixel& pixel) {
        return pixel.red > 80 && pixel.red > pixel.green && pixel.green > pixel.blue + 15;
    };
    const auto bloody = [](const Pixel& pixel) {
        return pixel.red > 100 && pixel.green < 50 && pixel.blue < 50;
    };
    // Yellow to orange: (230, 140, 60) passes, as 60 lies below 140 - 40. Blood has too little
    // green for it.
    const auto fiery = [](const Pixel& pixel) {
        return pixel.red > 180 && pixel.green > 80 && pixel.blue < pixel.green - 40;
    };
    // Blue-green: (60, 180, 160) passes, as 60 lies below 180 - 40, while white fails for having
    // as much red as green.
    const auto glowing = [](const Pixel& pixel) {
        return pixel.green > 120 && pixel.blue > 100 && pixel.red < pixel.green - 40;
    };
    // The cast throws if the trooper's emitter is not of the chunk kind. 20 pixels out of the
    // square's 10,000 suffice for the small chunks; blood and explosion must show more than 100.
    EXPECT_GT(
        countAround(shown, middleOf(dynamic_cast<const ChunkEmitter&>(trooper.getGroundEmitter()), frustum),
                    snowy),
        20);
    EXPECT_GT(
        countAround(shown, middleOf(dynamic_cast<const ChunkEmitter&>(tank.getGroundEmitter()), frustum),
                    earthy),
        20);
    EXPECT_GT(countAround(shown, middleOf(bomber.getPlasmaEmitter(), frustum), glowing), 20);
    EXPECT_GT(countAround(shown, middleOf(dyingTrooper.getBloodEmitter(), frustum), bloody), 100);
    EXPECT_GT(countAround(shown, middleOf(dyingTank.getExplosionEmitter(), frustum), fiery), 100);
}

}  // namespace
}  // namespace veltrane::client::scene
