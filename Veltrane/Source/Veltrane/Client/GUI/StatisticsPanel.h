#pragma once

#include <memory>
#include <vector>

#include "Nuvra/GUI/Panel.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {
class Button;
class Field;
class Image;
class Label;
class Surface;
}  // namespace nuvra::gui

namespace veltrane::shared::world {
class Player;
}

namespace veltrane::client::gui {

// The summary of a game: a row per player with the units received and lost,
// the operations used (a line per type that occurred) and the share of the
// world controlled over the game, under a title and picture that tell the
// local player's outcome. The rows are filled only once the game is decided,
// or for a spectator; until then the table says there are no statistics. The
// numbers are the world's, which the game server's statistics update.
class StatisticsPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 542;
    static constexpr float HEIGHT = 435;
    // As many as a game has players besides its spectators.
    static constexpr unsigned int ROWS = 6;

    StatisticsPanel();
    ~StatisticsPanel() override;

    // The close button hides the panel.
    void receive(const nuvra::core::Message& message) override;

    // Title, picture and rows from the local player's state and the world;
    // nothing without a local player. A missing language text is the string
    // table's error, thrown with what was changed before it left as it is.
    void refresh();

    nuvra::gui::Button* getCloseButton() const { return closeButton.get(); }
    nuvra::gui::Image* getPicture() const { return picture.get(); }
    nuvra::gui::Label* getNoStatisticsLabel() const { return noStatisticsLabel.get(); }
    // The headings from left to right: players, received, lost, used, controlled.
    std::vector<nuvra::gui::Label*> getHeaders() const;
    // The cells of a row from left to right, as the headings.
    std::vector<nuvra::gui::Label*> getRowCells(unsigned int row) const;
    nuvra::gui::Surface* getRowSurface(unsigned int row) const { return rowSurfaces[row].get(); }

private:
    using LabelList = std::vector<std::unique_ptr<nuvra::gui::Label>>;

    std::unique_ptr<nuvra::gui::Label> addHeader(const char* key, float x, float width,
                                                 unsigned int alignment);
    void addRow(unsigned int row);
    std::unique_ptr<nuvra::gui::Label> addCell(float x, float y, float width, unsigned int alignment);
    void fillRow(unsigned int row, shared::world::Player& player);
    void setRowShown(unsigned int row, bool shown);
    // A line per type whose count is above 0, "---" when there is none.
    static nuvra::video::Text createUnitsText(const std::vector<unsigned int>& counts);
    static nuvra::video::Text createOperationsText(const std::vector<unsigned int>& counts);
    static nuvra::video::Text createCountsText(const std::vector<unsigned int>& counts,
                                               const std::string& stem);

    std::unique_ptr<nuvra::gui::Button> closeButton;
    LabelList controlledLabels;
    std::unique_ptr<nuvra::gui::Label> controlledHeader;
    std::unique_ptr<nuvra::gui::Field> field;
    std::unique_ptr<nuvra::gui::Image> picture;
    std::unique_ptr<nuvra::gui::Label> noStatisticsLabel;
    LabelList usedLabels;
    std::unique_ptr<nuvra::gui::Label> usedHeader;
    LabelList nameLabels;
    std::unique_ptr<nuvra::gui::Label> playersHeader;
    LabelList lostLabels;
    std::unique_ptr<nuvra::gui::Label> lostHeader;
    LabelList receivedLabels;
    std::unique_ptr<nuvra::gui::Label> receivedHeader;
    std::unique_ptr<nuvra::gui::Container> table;
    std::unique_ptr<nuvra::gui::Surface> headerSurface;
    std::vector<std::unique_ptr<nuvra::gui::Surface>> rowSurfaces;
};

}  // namespace veltrane::client::gui
