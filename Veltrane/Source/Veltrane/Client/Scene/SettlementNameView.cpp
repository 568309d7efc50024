/*
 * Puts a framed name above each settlement that has one. The build step creates a name and a frame
 * per settlement and keeps them with their territory in one list, which rendering walks, drawing
 * those whose territory the culling finds visible. Name, owner and position are read while
 * building, and render does not look at them again.
 */
#include "Veltrane/Client/Scene/SettlementNameView.h"

#include <string>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Scene/TextEntity.h"
#include "Nuvra/Scene/TextureEntity.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

// In front of the settlement, towards the camera, within its own row, and above it.
const Vector LABEL_GRID_OFFSET(0, 0.4f, 0);
const Vector LABEL_LIFT(0, 0, 24);
const nuvra::core::Color UNOWNED_NAME_COLOR(1, 1, 1, 1);

shared::world::World& labelledWorld() { return Singleton<shared::world::World>::getInstance(); }

}  // namespace

SettlementNameView::SettlementNameView() : Container(originPlacement()) {}

SettlementNameView::~SettlementNameView() { clear(); }

// The first offset is in grid units and is taken off before the conversion; the lift is in world
// units and is added after it, so the two cannot be merged.
Vector SettlementNameView::getAnchor(const shared::world::Territory& territory) {
    return labelledWorld().getWorldPosition(territory.getPosition() - LABEL_GRID_OFFSET) + LABEL_LIFT;
}

void SettlementNameView::build() {
    // Frees the labels of an earlier build, so calling this again replaces them instead of
    // doubling them.
    clear();
    nuvra::scene::ViewFrustum* frustum = Singleton<WorldScene>::getInstance().getViewFrustum();
    for (shared::world::Territory* territory : labelledWorld().getTerritories()) {
        // The world's generator gives no name to settlements beyond its table.
        if (territory->getSettlement() == 0 || territory->getCityNameIndex() < 0) {
            continue;
        }
        const std::string* name =
            shared::core::findLanguageText("lCity" + nuvra::core::toString(territory->getCityNameIndex()));
        // Without a text for the name, the settlement goes unlabelled.
        if (name == nullptr) {
            continue;
        }
        nuvra::video::Text text(*name);
        const shared::world::Player* owner = territory->getOwner();
        // An unowned settlement has no player to ask for a colour, so its name is white.
        text.setColor(owner != nullptr ? owner->getColor(false) : UNOWNED_NAME_COLOR, true);
        const Vector anchor = getAnchor(*territory);
        auto* frame = new nuvra::scene::TextureEntity(anchor, Vector(frameWidth, frameHeight, 0),
                                                      "tCityNameFrame", frustum);
        // The list owns both raw pointers; clear, which the destructor also calls, deletes them.
        labels.push_back({territory, new nuvra::scene::TextEntity(anchor, text, frustum), frame});
    }
}

void SettlementNameView::clear() {
    for (const SettlementLabel& label : labels) {
        delete label.nameEntity;
        delete label.frameEntity;
    }
    // Emptied so that a later clear does not delete the same entities twice.
    labels.clear();
}

void SettlementNameView::render() {
    // Named so that it lasts until render returns; an unnamed temporary would end before the first
    // label is drawn.
    const nuvra::scene::ScopedCamera onScreen(nullptr);
    const CullCalculator& culling = Singleton<CullCalculator>::getInstance();
    for (const SettlementLabel& label : labels) {
        if (culling.isVisible(label.territory->getID())) {
            // Both entities share one anchor, so the frame goes first and the name is drawn over
            // it.
            label.frameEntity->render();
            label.nameEntity->render();
        }
    }
}

}  // namespace veltrane::client::scene
