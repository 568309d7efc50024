#pragma once

#include <memory>
#include <vector>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/Surface.h"

namespace veltrane::shared::world {
class Player;
}

namespace veltrane::client::gui {

// The window in which the local player ceases fire towards each other player
// of the game and shares his radar with them: a row per other player with a
// box for each, beside a picture. A click changes the local player's set at
// once; the panel sends nothing, its listener sends both sets when it hides.
// Without dynamic alliances the boxes show the sets, greyed and fixed.
class AlliancesPanel : public nuvra::gui::Panel {
public:
    // A game holds at most six players: five others.
    static constexpr unsigned int ROW_COUNT = 5;

    AlliancesPanel();
    ~AlliancesPanel() override;

    // The other players of the world, none for a spectator, in identifier
    // order; nothing changes without a local player.
    void refresh();
    // The close button hides the panel; a box the user changed changes the
    // local player's set towards its row's player.
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::CheckBox* getCeaseFireBox(unsigned int row) const { return ceaseFireBoxes.at(row).get(); }
    nuvra::gui::CheckBox* getShareRadarBox(unsigned int row) const { return shareRadarBoxes.at(row).get(); }
    nuvra::gui::Label* getNameLabel(unsigned int row) const { return nameLabels.at(row).get(); }
    nuvra::gui::Label* getPlayerLabel() const { return playerLabel.get(); }
    nuvra::gui::Label* getCeaseFireLabel() const { return ceaseFireLabel.get(); }
    nuvra::gui::Label* getShareRadarLabel() const { return shareRadarLabel.get(); }
    nuvra::gui::Label* getNoAlliancesLabel() const { return noAlliancesLabel.get(); }
    nuvra::gui::Button* getCloseButton() const { return closeButton.get(); }

private:
    void showRow(unsigned int row, const shared::world::Player* player);
    void hideRow(unsigned int row);
    void setHeadersActive(bool active);

    std::vector<std::unique_ptr<nuvra::gui::CheckBox>> ceaseFireBoxes;
    std::unique_ptr<nuvra::gui::Label> ceaseFireLabel;
    std::unique_ptr<nuvra::gui::Button> closeButton;
    std::unique_ptr<nuvra::gui::Field> ambassadorField;
    std::unique_ptr<nuvra::gui::Surface> headerSurface;
    std::unique_ptr<nuvra::gui::Image> ambassadorImage;
    std::unique_ptr<nuvra::gui::Label> noAlliancesLabel;
    std::vector<std::unique_ptr<nuvra::gui::Label>> nameLabels;
    std::unique_ptr<nuvra::gui::Label> playerLabel;
    std::vector<std::unique_ptr<nuvra::gui::CheckBox>> shareRadarBoxes;
    std::unique_ptr<nuvra::gui::Label> shareRadarLabel;
    // The identifier of the player each row shows since the last refresh, -1
    // for none: names can repeat, a human may take a computer player's.
    std::vector<int> rowPlayerIDs;
};

}  // namespace veltrane::client::gui
