#pragma once

#include <memory>
#include <vector>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class Label;
}  // namespace nuvra::gui

namespace veltrane::shared::world {
class TipConditions;
}

namespace veltrane::client::gui {

// The game's tips, one at most per turn: at the world screen's first refresh
// of a turn the most important tip whose situation holds and that this game
// has not shown yet, then one of three common tips offered at random. The
// setting "gPopupTips" switches them off. A tip stays until the player
// closes it or a later turn's tip takes its place.
class TipPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 220;
    static constexpr float HEIGHT = 245;
    static constexpr unsigned int TIP_COUNT = 13;

    // Hidden, every tip still to show.
    TipPanel();
    ~TipPanel() override;

    // For a new game: every tip may show again, and the panel is hidden.
    void reset();
    // Shows at most one tip, at the first refresh of a turn of a running game;
    // never hides the panel. A missing tip text is the string table's error,
    // and that tip stays to show.
    void checkTips();
    // Shows the tip (below TIP_COUNT) when the condition holds and this game
    // has not shown it; whether it did.
    bool showTip(unsigned int tip, bool condition);
    bool wasShown(unsigned int tip) const { return shownTips.at(tip); }

    // The close button hides the panel; the tip stays shown for this game.
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::Button* getCloseButton() const { return closeButton.get(); }
    nuvra::gui::Label* getTipLabel() const { return tipLabel.get(); }

private:
    std::unique_ptr<nuvra::gui::Button> closeButton;
    std::vector<bool> shownTips;
    const shared::world::TipConditions* tipConditions;
    std::unique_ptr<nuvra::gui::Label> tipLabel;
};

}  // namespace veltrane::client::gui
