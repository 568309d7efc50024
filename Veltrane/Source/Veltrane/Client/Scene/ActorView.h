#pragma once

#include <list>
#include <vector>

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Scene/Container.h"
#include "Veltrane/Client/Scene/ActorModel.h"

namespace veltrane::shared::world {
class Actor;
class Operation;
class Unit;
}  // namespace veltrane::shared::world

namespace veltrane::client::scene {

// The models of the world's operations and units that stand on a territory,
// one a model of the actor's type, kept in step with the world by identifier:
// entry i of each vector holds the model of the actor with identifier i, or
// null. The view owns the models and holds no pointer to an actor. The
// pointer picks the model hit nearest along its ray and nearest the pointer
// on the screen, which makes its actor the selected actor, and a left press
// on it picks the actor up for a movement order. It hears the movement
// manager: a completed order updates the moved actor's model and those of
// the actors it pushed aside.
class ActorView : public nuvra::scene::Container, public nuvra::core::Messenger {
public:
    ActorView();
    ~ActorView() override;

    // Both vectors in line with the World's, operations first.
    void build();
    void buildOperations();
    void buildUnits();
    // Models for the actor with that identifier: created, synchronised or
    // deleted; an identifier the World's vector does not reach changes nothing.
    void updateOperation(unsigned int id);
    void updateUnit(unsigned int id);
    // In list order.
    void updateOperations(const std::list<unsigned int>& ids);
    void updateUnits(const std::list<unsigned int>& ids);
    // Plays the last turn again for the models whose actor stands in that
    // territory, for all with -1; operation models first.
    void replay(int territoryID);
    void replayOperations();
    void replayUnits();
    const std::vector<ActorModel*>& getOperationModels() const { return operationModels; }
    const std::vector<ActorModel*>& getUnitModels() const { return unitModels; }

    // Picking, once the pointer's ray is cast. For a mouse event true while an
    // actor is selected, so that the ground view gets the event only when
    // none is; false at once while an actor is picked up, and for every other
    // event.
    bool handleInput() override;
    // "MovementCompleted"; the movement manager's other messages change nothing.
    void receive(const nuvra::core::Message& message) override;

private:
    template <typename A>
    void updateModels(std::vector<ActorModel*>& models, const std::vector<A*>& actors);
    template <typename A>
    void updateModel(std::vector<ActorModel*>& models, const std::vector<A*>& actors, unsigned int id);
    // Deletes the models beyond the actors' vector and makes room for new ones.
    template <typename A>
    void fitModels(std::vector<ActorModel*>& models, const std::vector<A*>& actors);
    template <typename A>
    void updateEntry(ActorModel*& entry, const A* actor);
    void deleteModel(ActorModel*& entry);
    void replayModels(const std::vector<ActorModel*>& models, int territoryID);
    void updateActor(const shared::world::Actor& actor);
    // Lower is better; -1 for a model that cannot be picked here.
    float computePickScore(const ActorModel& model) const;

    static ActorModel* createModel(const shared::world::Operation& operation);
    static ActorModel* createModel(const shared::world::Unit& unit);

    std::vector<ActorModel*> operationModels;
    std::vector<ActorModel*> unitModels;
};

}  // namespace veltrane::client::scene
