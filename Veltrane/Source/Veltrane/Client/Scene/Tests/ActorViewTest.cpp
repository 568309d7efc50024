#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "ActorModelFixture.h"
#include "Nuvra/Core/Messenger.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/BomberModel.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/OperationModel.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/TankModel.h"
#include "Veltrane/Client/Scene/TrooperModel.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Operation;
using shared::world::Unit;
using shared::world::World;

constexpr unsigned int MOVED = 2;
constexpr unsigned int STAYED_DESTROYED = 5;
constexpr unsigned int DROP_POD = 2;

World& viewWorld() { return Singleton<World>::getInstance(); }
SelectionManager& selection() { return Singleton<SelectionManager>::getInstance(); }
MovementManager& movements() { return Singleton<MovementManager>::getInstance(); }

// Notes the names of the messages that reach it.
class Listener : public nuvra::core::Messenger {
public:
    void receive(const nuvra::core::Message& message) override {
        for (const char* name : {"MovementStarted", "MovementReset", "MovementCompleted"}) {
            if (message.is(name)) {
                heard.emplace_back(name);
            }
        }
    }

    std::vector<std::string> heard;
};

class ActorViewTest : public ActorModelFixture {
protected:
    // The camera over the cell, from the south and above, as the world's looks.
    void viewCell(const Vector& cell) {
        const Vector ground = viewWorld().getWorldPosition(cell);
        viewFrom(ground + Vector(0, -300, 600), ground);
    }
    // The window pixel where a world point shows.
    Vector pixelOf(const Vector& world) const { return frustum.project(world); }
    // The pointer moved there, its ray cast, and the event offered to the view.
    bool moveTo(ActorView& view, const Vector& pixel) {
        pointAt(static_cast<int>(std::lround(pixel.getX())), static_cast<int>(std::lround(pixel.getY())));
        Singleton<IntersectionCalculator>::getInstance().setRayFromMouse();
        return view.handleInput();
    }
    bool pointAtModel(ActorView& view, const ActorModel& model) {
        return moveTo(view, pixelOf(model.getPosition()));
    }
};

TEST_F(ActorViewTest, KeepsOneModelOfEachActorsTypeAtItsIdentifierAndDeletesWhatTheWorldNoLongerHolds) {
    ActorView view;
    view.build();
    EXPECT_TRUE(view.getUnitModels().empty());
    EXPECT_TRUE(view.getOperationModels().empty());

    addUnit(TROOPER, local, Vector(2, 2));
    addUnit(TANK, local, Vector(3, 2));
    addUnit(BOMBER, other, Vector(4, 2));
    // A type no model has, as the world model may hold one.
    addUnit(TROOPER, other, Vector(5, 2))->setType(7);
    for (unsigned int type = 0; type < 3; ++type) {
        addOperation(type, Vector(2 + type, 4));
    }
    view.build();
    const std::vector<ActorModel*>& units = view.getUnitModels();
    const std::vector<ActorModel*>& operations = view.getOperationModels();
    ASSERT_EQ(units.size(), 4u);
    EXPECT_NE(dynamic_cast<TrooperModel*>(units[0]), nullptr);
    EXPECT_NE(dynamic_cast<TankModel*>(units[1]), nullptr);
    EXPECT_NE(dynamic_cast<BomberModel*>(units[2]), nullptr);
    EXPECT_EQ(units[3], nullptr);
    ASSERT_EQ(operations.size(), 3u);
    for (unsigned int id = 0; id < 3; ++id) {
        EXPECT_NE(dynamic_cast<OperationModel*>(operations[id]), nullptr);
        EXPECT_EQ(operations[id]->getID(), id);
        EXPECT_EQ(units[id]->getID(), id);
    }
    // A model kept is synchronised, not made anew: its walk goes on.
    ActorModel* bomber = units[2];
    viewWorld().getUnit(2)->setTargetTerritory(territoryAt(4, 3));
    view.build();
    ASSERT_EQ(units[2], bomber);
    EXPECT_TRUE(static_cast<UnitModel*>(bomber)->isState(UnitModel::ORDERED));
    view.update(200);
    EXPECT_EQ(bomber->getTime(), 200u);
    view.build();
    EXPECT_EQ(bomber->getTime(), 200u);

    // Off the map an operation loses its model at its next update; one made
    // at the freed identifier in the middle takes that entry.
    Operation* satellite = viewWorld().getOperation(1);
    satellite->getTerritory()->removeOperation(satellite);
    satellite->setTerritory(nullptr);
    view.updateOperation(1);
    EXPECT_EQ(operations[1], nullptr);
    EXPECT_NE(operations[0], nullptr);
    viewWorld().removeOperation(1u);
    // As the game server's operations may bring one at a free identifier.
    auto* pod = new Operation(1, DROP_POD, local, territoryAt(6, 6));
    viewWorld().getOperations()[1] = pod;
    local->addOperation(pod);
    pod->getTerritory()->addOperation(pod, false, nullptr);
    view.updateOperations({1});
    ASSERT_NE(operations[1], nullptr);
    EXPECT_EQ(operations[1]->getActor(), pod);

    // Identifiers beyond the World's vectors change nothing.
    const std::vector<ActorModel*> unitsBefore = units;
    const std::vector<ActorModel*> operationsBefore = operations;
    view.updateUnit(4);
    view.updateUnits({99, 4000000000u});
    view.updateOperation(3);
    EXPECT_EQ(units, unitsBefore);
    EXPECT_EQ(operations, operationsBefore);

    // A later turn gives the bomber's identifier to a tank: its model is made anew.
    viewWorld().getUnit(2)->setType(TANK);
    view.updateUnit(2);
    EXPECT_NE(dynamic_cast<TankModel*>(units[2]), nullptr);

    // The unit vector shrinks: the models beyond it go, and the trooper's
    // identifier now holds a tank.
    viewWorld().clearUnits();
    addUnit(TANK, other, Vector(7, 7));
    view.build();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_NE(dynamic_cast<TankModel*>(units[0]), nullptr);
    // The view's passes reach only what it holds.
    view.update(16);
    view.render();
}

TEST_F(ActorViewTest, ThePointerPicksTheActorOfAVisibleModelUnderItAndOnlyThen) {
    Unit* trooper = addUnit(TROOPER, local, Vector(4, 4));
    Unit* destroyed = addUnit(TANK, other, Vector(5, 4), STAYED_DESTROYED);
    Unit* unknown = addUnit(TROOPER, other, Vector(3, 4));
    unknown->setType(9);
    ActorView view;
    view.build();
    viewCell(Vector(4, 4));
    const ActorModel& trooperModel = *view.getUnitModels()[trooper->getID()];

    EXPECT_TRUE(pointAtModel(view, trooperModel));
    EXPECT_EQ(selection().getSelectedActor(), trooper);
    // A key goes on to the panels, whose keys act on the selected actor.
    pressKey(SDLK_2);
    EXPECT_FALSE(view.handleInput());
    EXPECT_EQ(selection().getSelectedActor(), trooper);
    // Nothing under the pointer: nothing selected, and the ground view gets the event.
    EXPECT_FALSE(moveTo(view, Vector(5, 5)));
    EXPECT_EQ(selection().getSelectedActor(), nullptr);
    // A destroyed unit, and a unit of a type without a model.
    EXPECT_FALSE(pointAtModel(view, *view.getUnitModels()[destroyed->getID()]));
    EXPECT_EQ(selection().getSelectedActor(), nullptr);
    EXPECT_EQ(view.getUnitModels()[unknown->getID()], nullptr);
    EXPECT_FALSE(
        moveTo(view, pixelOf(viewWorld().getWorldPosition(unknown->getPosition()) + Vector(0, 0, 27))));

    // Out of view, a model is not asked.
    viewCell(Vector(9, 0));
    EXPECT_FALSE(pointAtModel(view, trooperModel));

    // While an actor is picked up the view takes nothing and keeps the selection.
    viewCell(Vector(4, 4));
    EXPECT_TRUE(pointAtModel(view, trooperModel));
    movements().start(destroyed);
    EXPECT_FALSE(moveTo(view, Vector(5, 5)));
    EXPECT_EQ(selection().getSelectedActor(), trooper);
    movements().reset();

    // A left press over a model picks its actor up.
    Listener listener;
    movements().connect(&listener);
    pointAtModel(view, trooperModel);
    const Vector there = pixelOf(trooperModel.getPosition());
    pressAt(static_cast<int>(std::lround(there.getX())), static_cast<int>(std::lround(there.getY())),
            SDL_BUTTON_LEFT);
    Singleton<IntersectionCalculator>::getInstance().setRayFromMouse();
    EXPECT_TRUE(view.handleInput());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"MovementStarted"}));
    EXPECT_EQ(movements().getActor(), trooper);
    movements().reset();
}

TEST_F(ActorViewTest, OfTwoModelsOnTheRayTheOneNearerAlongItAndToThePointerOnTheScreenWins) {
    ActorView view;
    Unit* front = addUnit(TROOPER, local, Vector(4, 4));
    Unit* back = addUnit(TROOPER, local, Vector(4, 5));
    view.build();
    viewCell(Vector(4, 4));
    ActorModel& frontModel = *view.getUnitModels()[front->getID()];
    ActorModel& backModel = *view.getUnitModels()[back->getID()];
    // Both on the line of sight through one pixel, the back one 300 further.
    const Vector sight = (frontModel.getPosition() - camera.getPosition()) /
                         (frontModel.getPosition() - camera.getPosition()).length();
    backModel.setPosition(frontModel.getPosition() + sight * 300);
    EXPECT_TRUE(pointAtModel(view, frontModel));
    EXPECT_EQ(selection().getSelectedActor(), front);

    // The back one moved aside by most of the front one's radius: the
    // pointer on its centre still hits the front one, but far from the
    // front one's centre on the screen.
    const float radius = frontModel.getBoundingRadius();
    ASSERT_GT(radius, 5);
    backModel.setPosition(backModel.getPosition() + camera.getSide() * (radius * 0.8f * 700 / 400));
    const Vector onBack = pixelOf(backModel.getPosition());
    const IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
    EXPECT_TRUE(moveTo(view, onBack));
    ASSERT_NE(picking.intersect(frontModel), -1);
    ASSERT_LT(picking.intersect(frontModel), picking.intersect(backModel));
    EXPECT_EQ(selection().getSelectedActor(), back);
}

TEST_F(ActorViewTest, ReplaysOneTerritoryOrAllAndFollowsCompletedOrdersButNotStartedOrResetOnes) {
    ActorView view;
    Unit* here = addUnit(TROOPER, local, Vector(4, 4), MOVED, Vector(3, 4));
    Unit* there = addUnit(TANK, local, Vector(6, 4), MOVED, Vector(5, 4));
    view.build();
    const auto stateOf = [&](const Unit* unit) {
        return static_cast<const UnitModel*>(view.getUnitModels()[unit->getID()])->getState();
    };
    ASSERT_EQ(stateOf(here), UnitModel::IDLE);
    view.replay(static_cast<int>(here->getTerritory()->getID()));
    EXPECT_EQ(stateOf(here), UnitModel::MOVING);
    EXPECT_EQ(stateOf(there), UnitModel::IDLE);
    view.build();
    view.replay(-1);
    EXPECT_EQ(stateOf(here), UnitModel::MOVING);
    EXPECT_EQ(stateOf(there), UnitModel::MOVING);

    // A drop pod from the reserve put down between two units pushes both aside.
    Unit* left = addUnit(TROOPER, local, Vector(2, 2));
    Unit* right = addUnit(TROOPER, local, Vector(2, 2));
    left->setOffset(Vector(-0.02f, 0, 0));
    right->setOffset(Vector(0.02f, 0, 0));
    Operation* pod = addOperation(DROP_POD, Vector(2, 2));
    pod->getTerritory()->removeOperation(pod);
    pod->setTerritory(nullptr);
    view.build();
    view.update(5000);
    ASSERT_EQ(view.getOperationModels()[pod->getID()], nullptr);
    const Vector leftBefore = view.getUnitModels()[left->getID()]->getGroundPosition();

    movements().start(pod);
    movements().reset();
    movements().start(pod);
    EXPECT_EQ(view.getOperationModels()[pod->getID()], nullptr);
    movements().complete(territoryAt(2, 2), Vector());
    ASSERT_NE(view.getOperationModels()[pod->getID()], nullptr);
    EXPECT_EQ(view.getOperationModels()[pod->getID()]->getGroundPosition(), pod->getPosition());
    for (const Unit* pushed : {left, right}) {
        EXPECT_GT((pushed->getOffset() - Vector(pushed == left ? -0.02f : 0.02f, 0, 0)).length(), 0.01f);
        EXPECT_EQ(view.getUnitModels()[pushed->getID()]->getGroundPosition(), pushed->getPosition());
    }
    EXPECT_NE(view.getUnitModels()[left->getID()]->getGroundPosition(), leftBefore);
}

}  // namespace
}  // namespace veltrane::client::scene
