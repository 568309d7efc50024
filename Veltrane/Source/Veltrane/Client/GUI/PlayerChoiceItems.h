#pragma once

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/DropList.h"

namespace veltrane::client::gui {

// The items of the lists a player chooses empire and handicap from, the same
// in the settings and in the lobby.
struct PlayerChoiceItems {
    // Six empires and the one drawn at random.
    static constexpr unsigned int EMPIRES = 7;
    static constexpr unsigned int HANDICAPS = 6;

    // The empire's image in the colour, named by the empire's number.
    static void addEmpire(nuvra::gui::DropList& list, unsigned int empire, const nuvra::core::Color& color);
    // Every handicap level, named by its number: the first in the list's own
    // colour, the others a fifth further from white towards pure red each.
    static void addHandicaps(nuvra::gui::DropList& list);
};

}  // namespace veltrane::client::gui
