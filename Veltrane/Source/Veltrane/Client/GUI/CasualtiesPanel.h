#pragma once

#include <memory>
#include <vector>

#include "Nuvra/GUI/Panel.h"
#include "Veltrane/Client/GUI/ActorIconContainer.h"

namespace veltrane::client::gui {

// The pop-up beside the events panel with the losses of one fight: a row per
// player who lost units, centred by itself, and in it one icon per unit type
// lost with the number in the player's colour. Spectators and identifiers
// without a player show nothing. It cannot be dragged away from the row it
// stands beside.
class CasualtiesPanel : public nuvra::gui::Panel {
public:
    using Casualties = std::vector<std::vector<unsigned int>>;

    static constexpr unsigned int PLAYER_IDS = 8;
    static constexpr unsigned int UNIT_TYPES = 3;

    CasualtiesPanel();
    ~CasualtiesPanel() override;

    // By player identifier and unit type; what the losses lack counts as 0.
    void setCasualties(const Casualties& losses);
    // The units of that type that the player lost, 0 for one outside the losses.
    static unsigned int lostUnits(const Casualties& losses, unsigned int playerID, unsigned int unitType);

    ActorIconContainer* getIcon(unsigned int playerID, unsigned int unitType) const {
        return casualtyIcons[playerID][unitType].get();
    }

private:
    // Shows the icons of the players' losses in rows and fits the height to them.
    void updateLayout();

    Casualties casualties;
    std::vector<std::vector<std::unique_ptr<ActorIconContainer>>> casualtyIcons;
};

}  // namespace veltrane::client::gui
