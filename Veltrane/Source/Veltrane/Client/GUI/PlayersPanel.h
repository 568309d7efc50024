#pragma once

#include <memory>
#include <vector>

#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Panel.h"

namespace veltrane::shared::world {
class Player;
}

namespace veltrane::client::gui {

// The world screen's list of the game's participants, players first and
// spectators after them: a coloured point, faded while the player has not
// ended the turn, the name, "H" for a handicap and the share of the
// settlement points. It never reads the network; its owner refreshes it.
class PlayersPanel : public nuvra::gui::Panel {
public:
    PlayersPanel();
    ~PlayersPanel() override;

    // A row per participant from the top, without gaps, the rest hidden; the
    // same whether the panel shows or not.
    void refresh();

    nuvra::gui::Image* getPointImage(unsigned int row) const { return pointImages.at(row).get(); }
    nuvra::gui::Label* getNameLabel(unsigned int row) const { return nameLabels.at(row).get(); }
    nuvra::gui::Label* getHandicapLabel(unsigned int row) const { return handicapLabels.at(row).get(); }
    nuvra::gui::Label* getShareLabel(unsigned int row) const { return shareLabels.at(row).get(); }
    unsigned int getRowCount() const { return static_cast<unsigned int>(nameLabels.size()); }

private:
    void showRow(unsigned int row, const shared::world::Player& player);
    void hideRow(unsigned int row);
    // Beside the share, as wide as "H" and a margin; none without a handicap.
    void placeHandicapMarker(unsigned int row, const shared::world::Player& player);

    std::vector<std::unique_ptr<nuvra::gui::Label>> nameLabels;
    std::vector<std::unique_ptr<nuvra::gui::Label>> handicapLabels;
    std::vector<std::unique_ptr<nuvra::gui::Image>> pointImages;
    std::vector<std::unique_ptr<nuvra::gui::Label>> shareLabels;
};

}  // namespace veltrane::client::gui
