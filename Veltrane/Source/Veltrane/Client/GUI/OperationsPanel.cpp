/*
 * Shows how many operations of each type the local player has in reserve and lets the player move
 * them between the reserve and the map. Mouse presses on the icons and the number keys both go
 * through receive, which drives the shared movement tool; when that tool reports a completed move
 * of an operation, the counts and hints are made again. The tool holds the actor being moved, so
 * the panel keeps no state of a move itself.
 */
#include "Veltrane/Client/GUI/OperationsPanel.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Input/Keyboard.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

constexpr float OPERATIONS_MARGIN = 10;
// Below the title bar.
constexpr float OPERATIONS_TOP = 35;
// The colour of a count with nothing in reserve.
const nuvra::core::Color OPERATIONS_NONE_COLOR(0.33f, 0.33f, 0.33f, 1);
constexpr unsigned int OPERATION_ACTOR_TYPE = 1;

scene::MovementManager& operationsMovementTool() { return Singleton<scene::MovementManager>::getInstance(); }

bool isOperationActor(const shared::world::Actor* actor) {
    // Null counts as no operation. A true result is what the cast to Operation in handleInput
    // relies on.
    return actor != nullptr && actor->getActorType() == OPERATION_ACTOR_TYPE;
}

}  // namespace

OperationsPanel::OperationsPanel()
    : Panel(Vector(0, 0),
            Vector(OPERATION_TYPES * ActorIconContainer::WIDTH + 2 * OPERATIONS_MARGIN,
                   OPERATIONS_TOP + OPERATIONS_MARGIN + ActorIconContainer::HEIGHT),
            languageText("lOperations")) {
    operationsMovementTool().connect(this);
    for (unsigned int type = 0; type < OPERATION_TYPES; ++type) {
        const Vector position(OPERATIONS_MARGIN + ActorIconContainer::WIDTH * static_cast<float>(type),
                              OPERATIONS_TOP);
        operationIcons.push_back(
            std::make_unique<ActorIconContainer>(position, "Operation" + nuvra::core::toString(type), 0));
        add(operationIcons.back().get());
        operationIcons.back()->setCountColor(OPERATIONS_NONE_COLOR);
        operationIcons.back()->connect(this);
    }
    updateHint();
}

OperationsPanel::~OperationsPanel() { operationIcons.clear(); }

void OperationsPanel::refresh() {
    updateCounts();
    updateHint();
}

void OperationsPanel::updateCounts() {
    const shared::world::Player* local = WorldScreen::getLocalPlayer();
    const std::vector<unsigned int> counts =
        local != nullptr ? local->getOperationCounts(nullptr) : std::vector<unsigned int>(OPERATION_TYPES, 0);
    for (unsigned int type = 0; type < OPERATION_TYPES; ++type) {
        const unsigned int count = type < counts.size() ? counts[type] : 0;
        operationIcons[type]->setCount(count);
        // Without a local player every count is 0, so a count above 0 implies that local is not
        // null and its colour can be read.
        operationIcons[type]->setCountColor(count != 0 ? local->getColor(false) : OPERATIONS_NONE_COLOR);
    }
}

void OperationsPanel::updateHint() {
    const bool detailed = Singleton<nuvra::core::StringManager>::getInstance().getBool("gDetailedHints");
    for (unsigned int type = 0; type < OPERATION_TYPES; ++type) {
        const std::string key = "lOperation" + nuvra::core::toString(type);
        std::string hint = languageText(key);
        if (detailed) {
            // This appends a backslash and the letter n, two characters, not a line feed.
            hint += "\\n" + languageText(key + "Hint");
        }
        operationIcons[type]->setHint(nuvra::video::Text(hint), true);
    }
}

bool OperationsPanel::handleInput() {
    const nuvra::input::Keyboard& keyboard = Singleton<nuvra::input::Keyboard>::getInstance();
    scene::MovementManager& tool = operationsMovementTool();
    // A key counts only while the tool holds no actor, so it cannot replace a move in progress.
    // The key codes follow one another, so 2 gives type 1; the range has to stay within the icons,
    // as the type indexes them.
    if (keyboard.isPressed() && tool.getActor() == nullptr && keyboard.getKey() >= SDLK_1 &&
        keyboard.getKey() <= SDLK_3) {
        const auto type = static_cast<unsigned int>(keyboard.getKey() - SDLK_1);
        const shared::world::Actor* selected =
            Singleton<scene::SelectionManager>::getInstance().getSelectedActor();
        // With an operation of type 1 selected, key 2 sends it back, while key 1 asks for one of
        // type 0 from the reserve.
        if (isOperationActor(selected) &&
            static_cast<const shared::world::Operation*>(selected)->getType() == type) {
            // The selected operation goes back into the reserve.
            tool.startForSelection();
            // The keys send the message an icon would, so they pass the same checks in receive.
            // Its Released branch needs an active tool, hence the start before it.
            receive(nuvra::core::Message("Released", operationIcons[type].get(), nullptr, nullptr));
        } else {
            // A reserve operation of the type goes onto the territory under the pointer.
            receive(nuvra::core::Message("Pressed", operationIcons[type].get(), nullptr, nullptr));
            tool.completeAtPointer();
        }
    }
    return Panel::handleInput();
}

void OperationsPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    scene::MovementManager& tool = operationsMovementTool();
    if (message.getSender() == &tool) {
        // Moves of other actors go through the same tool and leave the counts alone.
        if (message.is("MovementCompleted") && isOperationActor(tool.getActor())) {
            refresh();
        }
        return;
    }
    if (message.is("Pressed") && tool.isEnabled()) {
        for (unsigned int type = 0; type < OPERATION_TYPES; ++type) {
            if (message.getSender() == operationIcons[type].get()) {
                pickUpReserveOperation(type);
            }
        }
    } else if (message.is("Released") && tool.isEnabled() && tool.isActive() &&
               isOperationActor(tool.getActor())) {
        for (const std::unique_ptr<ActorIconContainer>& icon : operationIcons) {
            if (message.getSender() == icon.get()) {
                // The null target stands for the reserve, as it does in findOperation and
                // getOperationCounts. Any of the icons takes the operation, whatever its type.
                tool.complete(nullptr, Vector(0, 0, 0, 1));
                return;
            }
        }
    }
}

void OperationsPanel::pickUpReserveOperation(unsigned int type) {
    const shared::world::Player* local = WorldScreen::getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    // With none of the type in reserve the lookup gives null and no move starts.
    if (shared::world::Operation* operation = local->findOperation(type, nullptr)) {
        operationsMovementTool().start(operation);
    }
}

}  // namespace veltrane::client::gui
