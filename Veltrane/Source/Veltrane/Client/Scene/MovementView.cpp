/*
 * Keeps one list of movement lines indexed by unit identifier and derives each line from the
 * world's present state. A line is made in updateLine alone; build and updateLines call it for all
 * units or for some. Drawing pairs each line with the unit model at the same index and lets the
 * model's state decide, so a line can exist without being shown.
 */
#include "Veltrane/Client/Scene/MovementView.h"

#include <algorithm>

#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

// The line leaves the unit's foot this far towards the target, in grid units.
constexpr float START_DISTANCE = 0.1f;
// Above the terrain, as the actor models stand.
const Vector LIFT(0, 0, 2);

}  // namespace

MovementView::MovementView() : Container(originPlacement()) {
    setUpdateEnabled(true);
    Singleton<MovementManager>::getInstance().connect(this);
}

MovementView::~MovementView() = default;

void MovementView::updateLine(unsigned int unitID) {
    // Identifier 7 on a list of 3 grows it to 8 entries, the new ones null.
    if (lines.size() <= unitID) {
        lines.resize(unitID + 1);
    }
    // Dropped before the checks, so each early return leaves the unit without a line instead of
    // with an outdated one.
    lines[unitID].reset();
    const shared::world::Unit* unit = world().getUnit(unitID);
    // A unit read from a server may lack a territory, a target or an owner: it keeps no line.
    if (unit == nullptr || unit->getTerritory() == nullptr || unit->getTargetTerritory() == nullptr ||
        unit->getTargetTerritory() == unit->getTerritory() || unit->getOwner() == nullptr) {
        return;
    }
    Vector from = unit->getPosition();
    const Vector to = unit->getTargetTerritory()->getPosition() + unit->getTargetOffset();
    Vector towards = to - from;
    // Two equal points give no direction to normalise, so the start then stays at the unit's
    // position.
    if (towards.length() > 0) {
        from += towards.normalize() * START_DISTANCE;
    }
    // Up to here both ends are in grid units; the ground turns them into points on the terrain's
    // surface.
    const Ground& ground = Singleton<Ground>::getInstance();
    lines[unitID] =
        std::make_unique<MovementLine>(ground.getSurfacePoint(from) + LIFT, ground.getSurfacePoint(to) + LIFT,
                                       unit->getOwner()->getColor(false));
}

void MovementView::updateLines(const std::list<unsigned int>& unitIDs) {
    for (const unsigned int unitID : unitIDs) {
        updateLine(unitID);
    }
}

void MovementView::build() {
    const std::size_t units = world().getUnits().size();
    // Only cuts the list, since updateLine grows it when needed. With 5 lines and 3 units, the
    // last two would otherwise outlive their units.
    if (lines.size() > units) {
        lines.resize(units);
    }
    for (std::size_t unitID = 0; unitID < units; ++unitID) {
        updateLine(static_cast<unsigned int>(unitID));
    }
}

// The clock is static, so it is advanced once for the whole view; once per line would make the
// texture run faster with each further order.
void MovementView::update(unsigned int elapsedMilliseconds) { MovementLine::update(elapsedMilliseconds); }

void MovementView::render() {
    renderLines(Singleton<WorldScene>::getInstance().getActorView()->getUnitModels());
}

void MovementView::renderLines(const std::vector<ActorModel*>& unitModels) {
    // The lists are filled separately and may differ in length, so only indices present in both
    // are read.
    const std::size_t count = std::min(lines.size(), unitModels.size());
    for (std::size_t unitID = 0; unitID < count; ++unitID) {
        // The actor view keeps unit models alone in this list.
        const auto* model = static_cast<const UnitModel*>(unitModels[unitID]);
        if (lines[unitID] != nullptr && model != nullptr && model->isState(UnitModel::ORDERED)) {
            lines[unitID]->render();
        }
    }
}

void MovementView::receive(const nuvra::core::Message& message) {
    // The sender is compared too, so a message of the same name from elsewhere is ignored. All
    // lines are rebuilt because the order may also have pushed aside neighbours whose own lines
    // start at their positions.
    if (message.is("MovementCompleted") &&
        message.getSender() == &Singleton<MovementManager>::getInstance()) {
        build();
    }
}

}  // namespace veltrane::client::scene
