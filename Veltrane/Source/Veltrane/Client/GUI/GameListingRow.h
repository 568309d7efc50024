#pragma once

#include "Nuvra/Video/Text.h"

namespace veltrane::shared::core {
struct GameListing;
}  // namespace veltrane::shared::core

namespace veltrane::client::gui {

// How the game browser shows one running game: the three cells a player
// sees, the two it keeps for connecting, and the row's hint with the game's
// clients and rules, each ready to be shown without parsing: the names are
// shown as the list spells them, backslashes and all. Numbers that the list
// carries and the texts know no key for are shown as their key, with a
// warning, never ending the client.
struct GameListingRow {
    // The game's name, red when it asks for a password.
    nuvra::video::Text name;
    // The turn, green in the lobby, then the turn limit unless there is none.
    nuvra::video::Text turn;
    // The active players, green while slots are still free, of the player slots.
    nuvra::video::Text players;
    nuvra::video::Text host;
    nuvra::video::Text port;
    // The name, the clients in their colours (spectators grey) and the rule set.
    nuvra::video::Text hint;

    static GameListingRow of(const shared::core::GameListing& listing);
};

}  // namespace veltrane::client::gui
