/*
 * Turns a game listing into the coloured texts of one table row and its hint. The cells come
 * first, then the hint is built on the finished name cell, with a line of clients and a line for
 * the rules. The helpers above it only colour and join text and keep no state.
 */
#include "Veltrane/Client/GUI/GameListingRow.h"

#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/PeerText.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/World/Player.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Color;
using nuvra::core::toString;
using nuvra::video::Text;

// The turn limit that is none.
constexpr unsigned int NO_TURN_LIMIT = 5;
constexpr unsigned int SPECTATOR = 2;
// A half grey, used in place of the empire's colour.
const Color SPECTATOR_COLOR(0.5f, 0.5f, 0.5f, 1);

Text coloured(const std::string& characters, const Color& color) {
    return Text(Text::Segment(characters, color, 0, Text::NO_FONT));
}

// Color::None stands for a number that is not highlighted.
Text numberText(unsigned int number, bool highlighted) {
    return coloured(toString(number), highlighted ? Color::Green : Color::None);
}

// The lists run in parallel; a shorter one leaves the name uncoloured.
Color playerColor(const shared::core::GameListing& listing, std::size_t player) {
    // Tested before the empire, so a spectator is grey even if an empire is listed for him.
    if (player < listing.playerStates.size() && listing.playerStates[player] == SPECTATOR) {
        return SPECTATOR_COLOR;
    }
    if (player < listing.empires.size()) {
        return shared::world::Player::getEmpireColor(listing.empires[player]);
    }
    return Color::None;
}

// Two names and an openSlotCount of 6 end the line with "(2 / 6)"; with no names the text for none
// stands before "(0 / 6)".
Text clientsLine(const shared::core::GameListing& listing) {
    Text line = markedUp("> " + languageText("lClients") + ": ");
    if (listing.playerNames.empty()) {
        line += markedUp(languageText("lNone"));
    }
    for (std::size_t player = 0; player < listing.playerNames.size(); ++player) {
        if (player > 0) {
            line += Text(", ");
        }
        line += coloured(listing.playerNames[player], playerColor(listing, player));
    }
    line += Text(" (" + toString(static_cast<unsigned int>(listing.playerNames.size())) + " / " +
                 toString(static_cast<unsigned int>(listing.openSlotCount)) + ")");
    return line;
}

}  // namespace

GameListingRow GameListingRow::of(const shared::core::GameListing& listing) {
    GameListingRow row;
    row.name = Text(listing.name);
    if (listing.passwordProtected) {
        row.name.setColor(Color::Red, false);
    }
    // Turn 0 is green, any later turn plain.
    row.turn = numberText(listing.turn, listing.turn == 0);
    if (listing.maxTurns != NO_TURN_LIMIT) {
        // The limit is a number of the peer's: a key the table lacks is shown as itself.
        row.turn += Text(" / ");
        row.turn += peerText("lMaxTurns" + toString(static_cast<unsigned int>(listing.maxTurns)));
    }
    // Green only for a partly filled game: 3 of 8 is green, 0 of 8 and 8 of 8 are plain.
    row.players =
        numberText(listing.activePlayerCount,
                   listing.activePlayerCount != 0 && listing.activePlayerCount != listing.playerSlotCount);
    row.players += Text(" / " + toString(static_cast<unsigned int>(listing.playerSlotCount)));
    row.host = Text(listing.host);
    row.port = Text(toString(listing.port));

    // Copied after the colouring above, so a protected game's name is red in the hint too.
    row.hint = row.name;
    row.hint.addLine();
    row.hint += clientsLine(listing);
    row.hint.addLine();
    row.hint += markedUp("> " + languageText("lRules") + ": ");
    row.hint += peerText("lRuleSet" + toString(static_cast<unsigned int>(listing.ruleSet)));
    return row;
}

}  // namespace veltrane::client::gui
