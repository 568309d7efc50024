/*
 * Keeps one list of models for the World's operations and one for its units, where a model's index
 * is its actor's identifier and an entry may be null. Updates first fit a list to the length of
 * the World's, then create, replace, delete or synchronise entries. Mouse events pick the visible
 * model with the lowest score and make its actor the selected one, and a left press lets the
 * movement manager start from that selection. When a movement completes, the manager's message
 * brings the models of the moved and displaced actors up to date.
 */
#include "Veltrane/Client/Scene/ActorView.h"

#include "Nuvra/Input/Mouse.h"
#include "Veltrane/Client/Scene/BomberModel.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/OperationModel.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/TankModel.h"
#include "Veltrane/Client/Scene/TrooperModel.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::World;

namespace {

// Compared with getActorType, whereas the next three are values of a unit's getType; the two zeros
// belong to different numberings.
constexpr unsigned int UNIT_ACTOR = 0;
constexpr unsigned int TROOPER = 0;
constexpr unsigned int TANK = 1;
constexpr unsigned int BOMBER = 2;
constexpr unsigned int OPERATION_TYPES = 3;
// Stands both for a ray that misses a model and for a model that gets no score, so callers have to
// test for it before comparing scores: as a number it would beat any real distance.
constexpr float NOT_PICKED = -1;
// How much the distance along the ray and the distance from the pointer on the screen count.
constexpr float RAY_WEIGHT = 0.75f;
constexpr float SCREEN_WEIGHT = 0.25f;

World& viewWorld() { return Singleton<World>::getInstance(); }
MovementManager& movements() { return Singleton<MovementManager>::getInstance(); }

}  // namespace

ActorView::ActorView() : Container(originPlacement()) {
    setUpdateEnabled(true);
    movements().connect(this);
}

ActorView::~ActorView() {
    // The lists hold owning raw pointers. deleteModel takes each model out of the container before
    // freeing it, so the base destructor, which runs afterwards, finds none of them there.
    for (std::vector<ActorModel*>* models : {&operationModels, &unitModels}) {
        for (ActorModel*& model : *models) {
            deleteModel(model);
        }
    }
}

void ActorView::build() {
    buildOperations();
    buildUnits();
}

void ActorView::buildOperations() { updateModels(operationModels, viewWorld().getOperations()); }

void ActorView::buildUnits() { updateModels(unitModels, viewWorld().getUnits()); }

void ActorView::updateOperation(unsigned int id) {
    updateModel(operationModels, viewWorld().getOperations(), id);
}

void ActorView::updateUnit(unsigned int id) { updateModel(unitModels, viewWorld().getUnits(), id); }

void ActorView::updateOperations(const std::list<unsigned int>& ids) {
    for (unsigned int id : ids) {
        updateOperation(id);
    }
}

void ActorView::updateUnits(const std::list<unsigned int>& ids) {
    for (unsigned int id : ids) {
        updateUnit(id);
    }
}

template <typename A>
void ActorView::updateModels(std::vector<ActorModel*>& models, const std::vector<A*>& actors) {
    fitModels(models, actors);
    for (unsigned int id = 0; id < actors.size(); ++id) {
        updateEntry(models[id], actors[id]);
    }
}

template <typename A>
void ActorView::updateModel(std::vector<ActorModel*>& models, const std::vector<A*>& actors,
                            unsigned int id) {
    // An identifier beyond the World's list is ignored, and the models are left as they are.
    if (id >= actors.size()) {
        return;
    }
    fitModels(models, actors);
    updateEntry(models[id], actors[id]);
}

template <typename A>
void ActorView::fitModels(std::vector<ActorModel*>& models, const std::vector<A*>& actors) {
    // The surplus is freed one by one, because shrinking the vector alone would drop the pointers
    // without deleting the models. With five models and three actors, entries 4 and 3 go; after
    // that resize can only lengthen the list, with null entries.
    while (models.size() > actors.size()) {
        deleteModel(models.back());
        models.pop_back();
    }
    models.resize(actors.size(), nullptr);
}

template <typename A>
void ActorView::updateEntry(ActorModel*& entry, const A* actor) {
    // An actor that is gone or stands in no territory has no model; should it return, a later
    // update creates a new one.
    if (actor == nullptr || actor->getTerritory() == nullptr) {
        deleteModel(entry);
        return;
    }
    // The World keeps an identifier's actor from turn to turn and may give it
    // another type: the model of the old type goes.
    if (entry != nullptr && entry->getModelName() != "mdl" + actor->getTypeName()) {
        deleteModel(entry);
    }
    if (entry == nullptr) {
        entry = createModel(*actor);
        // A type without a model is tried again at the entry's next update.
        if (entry == nullptr) {
            return;
        }
        add(entry);
    }
    // Reached by new and kept models alike, so both take the actor's present state.
    entry->synchronize();
}

// Takes the list's entry by reference so that it can be set to null, which keeps the slot usable
// and makes a second call harmless.
void ActorView::deleteModel(ActorModel*& entry) {
    if (entry != nullptr) {
        remove(entry);
        delete entry;
        entry = nullptr;
    }
}

ActorModel* ActorView::createModel(const shared::world::Operation& operation) {
    // The type is checked before a model is built: 0 to 2 are accepted, and from 3 on there is no
    // model. The model is given only the identifier, not the operation.
    return operation.getType() < OPERATION_TYPES ? new OperationModel(operation.getID()) : nullptr;
}

ActorModel* ActorView::createModel(const shared::world::Unit& unit) {
    switch (unit.getType()) {
        case TROOPER:
            return new TrooperModel(unit.getID());
        case TANK:
            return new TankModel(unit.getID());
        case BOMBER:
            return new BomberModel(unit.getID());
        default:
            return nullptr;
    }
}

void ActorView::replay(int territoryID) {
    replayModels(operationModels, territoryID);
    replayModels(unitModels, territoryID);
}

void ActorView::replayOperations() { replayModels(operationModels, -1); }

void ActorView::replayUnits() { replayModels(unitModels, -1); }

// A territory of -1 means all of them, including models whose actor has no territory at the
// moment. For other values the actor is looked up, and models without actor or territory are
// passed over.
void ActorView::replayModels(const std::vector<ActorModel*>& models, int territoryID) {
    for (ActorModel* model : models) {
        if (model == nullptr) {
            continue;
        }
        if (territoryID == -1) {
            model->replay();
            continue;
        }
        const shared::world::Actor* actor = model->getActor();
        if (actor != nullptr && actor->getTerritory() != nullptr &&
            static_cast<int>(actor->getTerritory()->getID()) == territoryID) {
            model->replay();
        }
    }
}

bool ActorView::handleInput() {
    // While a movement is under way the selection stays untouched, since the manager is still
    // working with its actors.
    if (movements().isActive()) {
        return false;
    }
    const nuvra::input::Mouse& mouse = Singleton<nuvra::input::Mouse>::getInstance();
    // Keys go on to the panels whether an actor is selected or not: the
    // operations panel's keys act on the selected operation.
    if (!mouse.isMouseEvent()) {
        return false;
    }
    // The lowest score wins. The comparison is strict, so on a tie the model met first stays,
    // which puts units before operations and lower identifiers before higher ones.
    const ActorModel* picked = nullptr;
    float best = 0;
    for (const std::vector<ActorModel*>* models : {&unitModels, &operationModels}) {
        for (const ActorModel* model : *models) {
            if (model == nullptr || !model->isVisible()) {
                continue;
            }
            const float score = computePickScore(*model);
            if (score != NOT_PICKED && (picked == nullptr || score < best)) {
                picked = model;
                best = score;
            }
        }
    }
    SelectionManager& selection = Singleton<SelectionManager>::getInstance();
    // Done for every mouse event that gets here, not only for clicks: pointing at an actor selects
    // it and pointing at none clears the selection. It has to come before the press is handled,
    // because the movement starts from the selection just made.
    selection.setSelectedActor(picked != nullptr ? picked->getActor() : nullptr);
    if (mouse.isPressed(SDL_BUTTON_LEFT)) {
        movements().startForSelection();
    }
    return selection.getSelectedActor() != nullptr;
}

float ActorView::computePickScore(const ActorModel& model) const {
    const shared::world::Actor* actor = model.getActor();
    // An inactive actor cannot be picked, even when it is in view and under the pointer.
    if (actor == nullptr || !actor->isActive()) {
        return NOT_PICKED;
    }
    const IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
    const float along = picking.intersect(model);
    if (along == NOT_PICKED) {
        return NOT_PICKED;
    }
    float fromPointer = 0;
    // Both the point hit and the model's position are projected, and only their x and y are
    // compared, so depth does not count twice. Without a frustum this part stays 0 and the
    // distance along the ray decides alone.
    if (const nuvra::scene::ViewFrustum* frustum = picking.getViewFrustum()) {
        const Vector hit = frustum->project(picking.getPoint(along));
        const Vector centre = frustum->project(model.getPosition());
        fromPointer = Vector(hit.getX() - centre.getX(), hit.getY() - centre.getY(), 0).length();
    }
    // A model hit at 100 and 20 away on the screen scores 75 + 5 = 80. One hit nearer, at 90, but
    // 60 away scores 67.5 + 15 = 82.5 and loses: a small lead in depth does not outweigh a pointer
    // well off its centre.
    return RAY_WEIGHT * along + SCREEN_WEIGHT * fromPointer;
}

void ActorView::receive(const nuvra::core::Message& message) {
    if (!message.is("MovementCompleted")) {
        return;
    }
    const MovementManager& manager = movements();
    // The moved actor may be null; the displaced ones are updated in either case.
    if (manager.getActor() != nullptr) {
        updateActor(*manager.getActor());
    }
    for (const shared::world::Actor* displaced : manager.getDisplacedActors()) {
        updateActor(*displaced);
    }
}

void ActorView::updateActor(const shared::world::Actor& actor) {
    // Identifiers count separately for units and operations, so the actor's kind has to choose the
    // list. Only the identifier is passed on, and the update reads the actor from the World again.
    if (actor.getActorType() == UNIT_ACTOR) {
        updateUnit(actor.getID());
    } else {
        updateOperation(actor.getID());
    }
}

}  // namespace veltrane::client::scene
