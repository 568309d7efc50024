/*
 * Follows one unit model through its life: standing, marching in place under an order, walking a
 * move, rising when new, dying and sinking. Synchronize brings the model in line with its unit's
 * present place and order, replay starts the showing of what befell the unit in the turn, and
 * update carries that on by the given milliseconds. Walks are measured in heightfield samples, 8
 * to a territory, so speeds and times can be worked out by hand. The last two tests run the same
 * calls on units from played turns and from a landed game.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ActorModelFixture.h"
#include "LandedGame.h"
#include "Support/BuildPaths.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Tests/SeededSelfPlay.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Unit;
using shared::world::World;
using veltrane::test::expectNear;

// For positions that must agree apart from rounding. Points partway along a walk get half a sample
// instead, since they depend on where a frame ends.
constexpr float WALK_CLOSE = 1e-3f;

Ground& walkGround() { return Singleton<Ground>::getInstance(); }

// A unit model walking at another speed, as the tank's and the bomber's do.
class FastUnitModel : public UnitModel {
public:
    // The speed is in samples a second: at 3.5 the 8 samples to the next territory take about 2286
    // ms.
    FastUnitModel(unsigned int id, float speed) : UnitModel(id) { setSpeed(speed); }
};

bool isFinite(const Vector& vector) {
    return std::isfinite(vector.getX()) && std::isfinite(vector.getY()) && std::isfinite(vector.getZ());
}

class UnitModelTest : public ActorModelFixture {
protected:
    // Updates of that length until the total has passed; false once a position was not a number.
    static bool run(UnitModel& model, unsigned int total, unsigned int step = 100) {
        bool finite = true;
        // Only whole steps are made, so a total of 250 with steps of 100 runs 300 ms. The step
        // must not be 0, or the loop would never end.
        for (unsigned int done = 0; done < total; done += step) {
            model.update(step);
            // Checked after each update, so a bad position on the way counts even if a later
            // update sets it right.
            finite = finite && isFinite(model.getPosition()) && isFinite(model.getGroundPosition());
        }
        return finite;
    }
    static Vector samplesOf(const Vector& grid) { return walkGround().toHeightfieldPosition(grid); }
    // East is 0 and north 90, with a jump between 180 and -180 at west. The tests compare headings
    // close to east only, where a plain difference is enough.
    static float headingDegrees(const Vector& direction) {
        return std::atan2(direction.getY(), direction.getX()) * 180 / static_cast<float>(M_PI);
    }
};

TEST_F(UnitModelTest, AnOrderElsewhereMarchesInPlaceAndASecondOneTurnsTheUnitWithoutRestartingTheLoop) {
    Unit* unit = addUnit(TROOPER, local, Vector(4, 4));
    UnitModel model(unit->getID());
    model.synchronize();
    EXPECT_TRUE(model.isState(UnitModel::IDLE));
    EXPECT_FALSE(model.isAnimationPlaying("Move"));
    expectNear(model.getGroundPosition(), unit->getPosition(), WALK_CLOSE);

    unit->setTargetTerritory(territoryAt(5, 4));
    model.synchronize();
    EXPECT_TRUE(model.isState(UnitModel::ORDERED));
    EXPECT_TRUE(model.isAnimationPlaying("anmUnit0Move"));
    model.update(200);
    const Vector firstHeading = model.getDirection();

    unit->setTargetTerritory(territoryAt(4, 6));
    model.synchronize();
    EXPECT_TRUE(model.isState(UnitModel::ORDERED));
    EXPECT_TRUE(model.isAnimationPlaying("anmUnit0Move"));
    // The loop has kept its 200 ms. Had the second order entered the state anew, the animation
    // would have started again from 0 and the legs would jump.
    EXPECT_EQ(model.getTime(), 200u);
    // From roughly east to roughly north the difference of two unit directions is about 1.4, so
    // 0.5 shows a real turn.
    EXPECT_GT((model.getDirection() - firstHeading).length(), 0.5f);

    // A target that is the unit's own territory counts as no order, so the march ends.
    unit->setTargetTerritory(unit->getTerritory());
    model.synchronize();
    EXPECT_TRUE(model.isState(UnitModel::IDLE));
    EXPECT_FALSE(model.isAnimationPlaying("Move"));
}

TEST_F(UnitModelTest, AUnitThatMovedWalksTheStraightLineAtItsSpeedAndRests) {
    struct Case {
        const char* name;
        unsigned int type;
        float speed;
        unsigned int half;
    };
    // Half of the walk's time, rounded up: 8 / 3.5 s is 2285.7 ms, half of it 1143, and 8 / 7 s is
    // 1142.9 ms, half of it 572.
    for (const Case& each : {Case{"tank", TANK, 3.5f, 1143}, Case{"bomber", BOMBER, 7.0f, 572}}) {
        SCOPED_TRACE(each.name);
        Unit* unit = addUnit(each.type, local, Vector(3, 2), MOVED, Vector(2, 2));
        FastUnitModel model(unit->getID(), each.speed);
        model.synchronize();
        const Vector from = samplesOf(unit->getLastPosition());
        const Vector to = samplesOf(unit->getPosition());
        ASSERT_NEAR((to - from).length(), 8, WALK_CLOSE);

        model.replay();
        EXPECT_TRUE(model.isState(UnitModel::MOVING));
        EXPECT_TRUE(model.isAnimationPlaying("Move"));
        expectNear(model.getGroundPosition(), unit->getLastPosition(), WALK_CLOSE);
        // Along the move: east.
        EXPECT_NEAR(headingDegrees(model.getDirection()), 0, 1);
        // Step and total are equal, so the first half of the walk is one single long update.
        EXPECT_TRUE(run(model, each.half, each.half));
        EXPECT_TRUE(model.isState(UnitModel::MOVING));
        expectNear(samplesOf(model.getGroundPosition()), (from + to) / 2, 0.5f);
        // The same again in frames of 13 ms and a last short one.
        model.update(each.half - each.half / 13 * 13);
        // The tank's 1143 ms are 12 and 87 frames of 13, the bomber's 572 are 0 and 44 frames.
        // Both halves together make 2286 and 1144 ms, just past the time needed, so the walk must
        // end by the last frame.
        EXPECT_TRUE(run(model, each.half / 13 * 13, 13));
        EXPECT_TRUE(model.isState(UnitModel::IDLE));
        expectNear(model.getGroundPosition(), unit->getPosition(), WALK_CLOSE);
    }
}

TEST_F(UnitModelTest, AWalkOfNoLengthEndsAtTheNextUpdateWithoutANotANumber) {
    for (unsigned int state : {MOVED, MOVED_DESTROYED}) {
        SCOPED_TRACE(state);
        // The last position equals the present one, so the walk has neither length nor direction,
        // and any division by its length would give a value that is not a number.
        Unit* unit = addUnit(TROOPER, local, Vector(3, 2), state, Vector(3, 2));
        UnitModel model(unit->getID());
        model.replay();
        EXPECT_TRUE(model.isState(UnitModel::MOVING));
        // No time on no distance is the hardest case, as progress worked out as a quotient would
        // be 0 / 0.
        model.update(0);
        EXPECT_TRUE(isFinite(model.getPosition()));
        model.update(10);
        EXPECT_TRUE(isFinite(model.getPosition()));
        // The end of the walk still leads where the unit's fate says: to rest for a survivor, to
        // death for a destroyed unit.
        EXPECT_TRUE(model.isState(state == MOVED ? UnitModel::IDLE : UnitModel::DYING));
        expectNear(model.getGroundPosition(), unit->getPosition(), WALK_CLOSE);
    }
}

TEST_F(UnitModelTest, AUnitDestroyedOnItsWayDiesThreeQuartersAlongTakesItsDeathTexturesAndSinks) {
    Unit* unit = addUnit(TROOPER, other, Vector(3, 2), MOVED_DESTROYED, Vector(2, 2));
    UnitModel model(unit->getID());
    model.synchronize();
    // The second pass replays the turn from the sunken body, so replay must bring back the living
    // textures, the starting place and the height.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        model.replay();
        EXPECT_EQ(model.getTexture(0), "tUnit0");
        EXPECT_EQ(model.getTexture(1), "tUnit0Color");
        // 8 samples at 3 a second: three quarters after 2000 ms.
        unsigned int walked = 0;
        // The limit keeps the loop from running forever if death never comes. It exceeds the whole
        // walk's 2667 ms, so a unit that died only on arrival would fail the time check, not the
        // loop.
        while (model.isState(UnitModel::MOVING) && walked < 3000) {
            model.update(100);
            walked += 100;
        }
        EXPECT_TRUE(model.isState(UnitModel::DYING));
        EXPECT_NEAR(walked, 2000, 100);
        EXPECT_TRUE(model.isAnimationPlaying("anmUnit0Death"));
        const Vector from = samplesOf(unit->getLastPosition());
        const Vector to = samplesOf(unit->getPosition());
        // Three quarters of 8 samples: the body lies 6 samples from the start and 2 short of the
        // target.
        expectNear(samplesOf(model.getGroundPosition()), from + (to - from) * 0.75f, 0.5f);

        unsigned int dying = 0;
        while (model.getTexture(0) == "tUnit0" && dying < 3000) {
            model.update(20);
            dying += 20;
        }
        // The textures change 660 ms into the death, 33 updates of 20 ms, and not at its start.
        EXPECT_NEAR(dying, 660, 20);
        EXPECT_EQ(model.getTexture(0), "tUnit0Death");
        EXPECT_EQ(model.getTexture(1), "tUnit0DeathColor");
        while (!model.isState(UnitModel::SINKING) && dying < 3000) {
            model.update(20);
            dying += 20;
        }
        // The count goes on from the change of textures, so the whole death takes 2000 ms, the 660
        // included.
        EXPECT_NEAR(dying, 2000, 20);
        // Read as the sinking begins. 6000 ms later the body must be exactly 100 lower, so it also
        // has to stop at that depth.
        const float lying = model.getPosition().getZ();
        EXPECT_TRUE(run(model, 6000));
        EXPECT_NEAR(model.getPosition().getZ(), lying - 100, WALK_CLOSE);
    }
}

TEST_F(UnitModelTest, AUnitDestroyedWhereItStoodWaitsThenDiesAndSinks) {
    Unit* unit = addUnit(BOMBER, other, Vector(4, 4), STAYED_DESTROYED);
    UnitModel model(unit->getID());
    model.replay();
    EXPECT_TRUE(model.isState(UnitModel::STAYED));
    // Still waiting after 1400 ms and dying by 1600 ms, so the wait ends somewhere between the
    // two.
    EXPECT_TRUE(run(model, 1400));
    EXPECT_TRUE(model.isState(UnitModel::STAYED));
    EXPECT_TRUE(run(model, 200));
    EXPECT_TRUE(model.isState(UnitModel::DYING));
    const float standing = model.getPosition().getZ();
    // Leaves 2000 ms for the death, as in the test above, 4000 for the sinking and 1000 to spare,
    // in which the body must sink no deeper.
    EXPECT_TRUE(run(model, 2000 + 4000 + 1000));
    EXPECT_TRUE(model.isState(UnitModel::SINKING));
    EXPECT_NEAR(model.getPosition().getZ(), standing - 100, WALK_CLOSE);
    // A unit that stayed alive rests at once.
    Unit* living = addUnit(BOMBER, local, Vector(5, 5));
    UnitModel rested(living->getID());
    rested.replay();
    // No time has to pass: an update of 0 ms is enough to end the stay of a unit that lives.
    rested.update(0);
    EXPECT_TRUE(rested.isState(UnitModel::IDLE));
}

TEST_F(UnitModelTest, ANewUnitRisesOutOfTheGroundInFiveHundredMillisecondsHoweverTheFramesDivideThem) {
    Unit* unit = addUnit(TROOPER, local, Vector(4, 4), NEW);
    UnitModel model(unit->getID());
    model.synchronize();
    const float placement = model.getPosition().getZ();
    // The 2 is the model's height above the surface and the 27 the trooper's scaled offset, the
    // same sum that the last test spells out.
    EXPECT_NEAR(placement, MOUNTAIN_TOP + 2 + 27, WALK_CLOSE);
    model.replay();
    EXPECT_TRUE(model.isState(UnitModel::APPEARING));
    EXPECT_NEAR(model.getPosition().getZ(), placement - 100, WALK_CLOSE);
    // A frame of no time does not drop it again.
    model.update(0);
    model.update(100);
    model.update(100);
    // 200 of the 500 ms have passed, so the unit has risen 40 of the 100 and is still 60 down.
    EXPECT_NEAR(model.getPosition().getZ(), placement - 60, WALK_CLOSE);
    model.update(100);
    model.update(100);
    model.update(100);
    EXPECT_NEAR(model.getPosition().getZ(), placement, WALK_CLOSE);
    // 200 ms beyond the rise: the height must stay at the placement and not climb on.
    model.update(100);
    model.update(100);
    EXPECT_TRUE(model.isState(UnitModel::IDLE));
    EXPECT_NEAR(model.getPosition().getZ(), placement, WALK_CLOSE);
}

TEST_F(UnitModelTest, AnOrderOfTheMovementToolReachesTheModelAtItsNextSynchronize) {
    Unit* trooper = addUnit(TROOPER, local, Vector(4, 4));
    UnitModel model(trooper->getID());
    model.synchronize();
    MovementManager& tool = Singleton<MovementManager>::getInstance();
    shared::world::Territory* neighbour = territoryAt(5, 4);
    tool.start(trooper);
    tool.complete(neighbour, Vector());
    ASSERT_EQ(trooper->getTargetTerritory(), neighbour);
    model.synchronize();
    EXPECT_TRUE(model.isState(UnitModel::ORDERED));
    World& world = Singleton<World>::getInstance();
    // The heading expected is worked out in world coordinates, from the unit's place to the target
    // territory with the offset that the tool gave the order.
    const Vector towards =
        world.getWorldPosition(trooper->getTargetTerritory()->getPosition() + trooper->getTargetOffset()) -
        world.getWorldPosition(trooper->getPosition());
    EXPECT_NEAR(headingDegrees(model.getDirection()), headingDegrees(towards), 1);

    tool.start(trooper);
    // Completing on the unit's own territory cancels the order and shifts the unit by the offset.
    // The model then stands at the new place after one synchronize, without walking there.
    tool.complete(trooper->getTerritory(), Vector(0.1f, 0.1f, 0));
    model.synchronize();
    EXPECT_TRUE(model.isState(UnitModel::IDLE));
    expectNear(model.getGroundPosition(), trooper->getPosition(), WALK_CLOSE);

    // Another player's unit marching elsewhere is only moved about in its territory.
    Unit* foreign = addUnit(TANK, other, Vector(6, 6));
    foreign->setTargetTerritory(territoryAt(6, 7));
    UnitModel foreignModel(foreign->getID());
    foreignModel.synchronize();
    foreignModel.update(300);
    tool.start(foreign);
    tool.complete(foreign->getTerritory(), Vector(-0.2f, 0, 0));
    foreignModel.synchronize();
    EXPECT_TRUE(foreignModel.isState(UnitModel::ORDERED));
    // Only the place has changed: the order stands and the loop keeps its 300 ms, so moving the
    // unit about doesn't restart the march.
    EXPECT_EQ(foreignModel.getTime(), 300u);
    expectNear(foreignModel.getGroundPosition(), foreign->getPosition(), WALK_CLOSE);
}

TEST_F(UnitModelTest, AfterFourRealTurnsEveryModelComesToRestAtItsUnitOrLiesSunk) {
    World& world = Singleton<World>::getInstance();
    shared::world::test::SeededSelfPlay::start(world, 0, 1, 4242);
    for (int turn = 0; turn < 4; ++turn) {
        world.processTurn();
    }
    Singleton<HeightfieldManager>::getInstance().addDirectory(test::sourcePath("Data/Heightfields/"));
    // Built after the turns and before any model is made, since the models take their heights from
    // this ground.
    walkGround().build();
    std::vector<std::unique_ptr<UnitModel>> models;
    for (const Unit* unit : world.getUnits()) {
        // The list may hold empty entries and units that are on no territory; neither can be given
        // a model that stands somewhere.
        if (unit != nullptr && unit->getTerritory() != nullptr) {
            models.push_back(std::make_unique<UnitModel>(unit->getID()));
            models.back()->synchronize();
            models.back()->replay();
        }
    }
    ASSERT_GT(models.size(), 8u);
    int destroyed = 0;
    int moved = 0;
    for (const auto& model : models) {
        const Unit& unit = *model->getUnit();
        SCOPED_TRACE(model->getID());
        moved += unit.getState() == MOVED ? 1 : 0;
        // 20 s for each model, ample for a walk, a death of 2 s and the sinking after it, so only
        // resting states remain to be checked.
        EXPECT_TRUE(run(*model, 20000));
        if (unit.isActive()) {
            EXPECT_TRUE(model->isState(UnitModel::IDLE) || model->isState(UnitModel::ORDERED))
                << model->getState();
            expectNear(samplesOf(model->getGroundPosition()), samplesOf(unit.getPosition()), 0.5f);
        } else {
            ++destroyed;
            EXPECT_TRUE(model->isState(UnitModel::SINKING));
            // The surface is taken under the spot where the model itself lies, as a unit destroyed
            // on its way never reaches its unit's position.
            EXPECT_NEAR(model->getPosition().getZ(),
                        model->getSurfacePosition(model->getGroundPosition()).getZ() - 100, WALK_CLOSE);
        }
    }
    // Without these two counts the test could pass on turns in which nothing moved or died.
    EXPECT_GT(moved, 0);
    EXPECT_GT(destroyed, 0);
}

TEST_F(UnitModelTest, TheLandedTroopersAndTanksOfARealGameStandOnTheirTerritoriesInTheirOwnersColour) {
    using namespace std::chrono_literals;
    World& world = Singleton<World>::getInstance();
    // Empties the world that the fixture set up, before the real game fills it.
    world.clear(false);
    LandedGame game;
    ASSERT_TRUE(game.playUntilLanded());
    const shared::world::Player* heron = world.getLocalPlayer();
    ASSERT_NE(heron, nullptr);
    Singleton<HeightfieldManager>::getInstance().addDirectory(test::sourcePath("Data/Heightfields/"));
    walkGround().build();

    std::vector<std::unique_ptr<UnitModel>> models;
    for (const Unit* unit : world.getUnits()) {
        if (unit != nullptr && unit->getOwner() == heron && unit->getTerritory() != nullptr) {
            models.push_back(std::make_unique<UnitModel>(unit->getID()));
            models.back()->synchronize();
            models.back()->replay();
        }
    }
    // A failure here prints the server's log, which is where the cause of a game without landed
    // units would show.
    ASSERT_FALSE(models.empty()) << game.game.server.readLog();
    std::vector<ActorModel*> drawn;
    for (const auto& model : models) {
        const Unit& unit = *model->getUnit();
        SCOPED_TRACE(unit.getTypeName());
        EXPECT_TRUE(unit.getType() == TROOPER || unit.getType() == TANK);
        EXPECT_TRUE(run(*model, 20000));
        EXPECT_TRUE(model->isState(UnitModel::IDLE) || model->isState(UnitModel::ORDERED));
        expectNear(model->getGroundPosition(), unit.getPosition(), WALK_CLOSE);
        // The full placement: the ground's surface at the unit, 2 above it, and the type's own
        // offset scaled by 1.5.
        expectNear(model->getPosition(),
                   walkGround().getSurfacePoint(unit.getPosition()) + Vector(0, 0, 2) +
                       UnitModel::offsets[unit.getType()] * 1.5f,
                   WALK_CLOSE);
        // Plain pointers for the drawing call; the models stay owned by the vector above and must
        // outlive it.
        drawn.push_back(model.get());
    }
    // From above and behind the first, as the world screen's camera looks.
    const Vector first = drawn.front()->getPosition();
    const veltrane::test::ScreenImage shown = drawModels(drawn, first + Vector(0, -300, 600), first);
    shown.savePNG(test::screenshotPath("UnitModelsOfARealGame"));
    // The owner's colour has to show on more than 100 pixels, which fails if the models are out of
    // view or drawn untinted.
    EXPECT_GT(countTinted(shown, heron->getColor(false)), 100);
}

}  // namespace
}  // namespace veltrane::client::scene
