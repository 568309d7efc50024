#pragma once

#include <memory>
#include <vector>

#include "Nuvra/GUI/Panel.h"
#include "Veltrane/Client/GUI/ActorIconContainer.h"

namespace veltrane::client::gui {

// The bar of the local player's operations in reserve, those on no territory
// yet: one icon per operation type with the count, in his colour while he
// has any. Pressing an icon, or the key 1, 2 or 3, picks up the first
// reserve operation of that type with the movement tool; the key puts it
// down at once on the territory under the pointer. Releasing an operation
// being moved over any icon, or the key of its type while it is selected,
// takes it back into the reserve.
class OperationsPanel : public nuvra::gui::Panel {
public:
    static constexpr unsigned int OPERATION_TYPES = 3;

    OperationsPanel();
    ~OperationsPanel() override;

    // The counts, then the hints.
    void refresh();
    void updateCounts();
    // Each icon's hint: the operation's name, with detailed hints also its description.
    void updateHint();

    // The shortcuts never consume the event: the panel's own handling decides.
    bool handleInput() override;
    // The icons' presses and releases and the movement tool's completions.
    void receive(const nuvra::core::Message& message) override;

    ActorIconContainer* getIcon(unsigned int type) const { return operationIcons[type].get(); }

private:
    void pickUpReserveOperation(unsigned int type);

    std::vector<std::unique_ptr<ActorIconContainer>> operationIcons;
};

}  // namespace veltrane::client::gui
