/*
 * Fills drop lists with the empires and handicaps a player can choose. Both methods only append,
 * so the caller decides the order and whether the list is emptied first; the number given to each
 * item is what identifies the choice later.
 */
#include "Veltrane/Client/GUI/PlayerChoiceItems.h"

#include <string>

#include "Nuvra/Core/LexicalCast.h"
#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

namespace {

// With six levels, 0.2 takes the fade from 1 down to exactly 0 at level 5; a seventh level would
// make it negative.
constexpr float HANDICAP_COLOR_STEP = 0.2f;

}  // namespace

void PlayerChoiceItems::addEmpire(nuvra::gui::DropList& list, unsigned int empire, const nuvra::core::Color& color) {
    list.addItem(nuvra::video::Text(), nuvra::video::Text(), nuvra::core::toString(empire), "tEmpire", color);
}

void PlayerChoiceItems::addHandicaps(nuvra::gui::DropList& list) {
    for (unsigned int level = 0; level < HANDICAPS; ++level) {
        const std::string levelName = nuvra::core::toString(level);
        const std::string levelText = languageText("lHandicap" + levelName);
        // Level 2 gives 0.6, so its colour is (1, 0.6, 0.6).
        const float fade = 1 - HANDICAP_COLOR_STEP * static_cast<float>(level);
        const nuvra::video::Text shown = level == 0
                                             ? nuvra::video::Text(levelText)
                                             : nuvra::video::Text(nuvra::video::Text::Segment(
                                                   levelText, nuvra::core::Color(1, fade, fade, 1), 0, ""));
        list.addItem(shown, nuvra::video::Text(), levelName, "", nuvra::core::Color::White);
    }
}

}  // namespace veltrane::client::gui
