#pragma once

#include "ScreenWaits.h"
#include "Support/ScreenImage.h"

namespace veltrane::test {

// What a player sees of the client's menus on the 1280 x 1024 screen, told by
// where the panels stand: each lies a little below the middle, over a
// backdrop that is dark where no panel is.

bool showsTheMainMenu(const ScreenImage& picture);
// The message box, wider than the main menu, reaches left of it, where nothing else of the menus lies.
bool showsTheMessageBox(const ScreenImage& picture);
// The log-in panel, wider than the main menu, likewise.
bool showsTheLoginPanel(const ScreenImage& picture);
// The lobby, 615 x 425; left of the main menu's place lies only the backdrop otherwise.
bool showsTheLobby(const ScreenImage& picture);
// The game browser with the profile to its right, where the lobby does not reach.
bool showsTheGameBrowser(const ScreenImage& picture);
// The game browser's first row names a game still in its lobby: its turn is a green 0.
bool showsALobbyInTheFirstRow(const ScreenImage& picture);
// Likewise the second row, which must not when only one game runs.
bool showsALobbyInTheSecondRow(const ScreenImage& picture);
// Where a press selects the browser's first row.
constexpr int FIRST_ROW_X = 520;
constexpr int FIRST_ROW_Y = 440;
// Nothing of the world screen: the top edge, where its buttons and labels stand, is dark.
bool showsNoWorldScreen(const ScreenImage& picture);
// Nothing where the profile beside the game browser stands.
bool showsNoProfile(const ScreenImage& picture);

// The colours of the account forms' status line.
enum class StatusColour { RED, GREEN };
// The registration form, where the agreement stood, its status line in that colour.
bool showsTheRegistration(const ScreenImage& picture, StatusColour colour);
// The account management form, where the game browser stood, its status line in that colour.
bool showsTheAccountManagement(const ScreenImage& picture, StatusColour colour);

// Where a click starts the editing of a box of the account forms, counted from the top.
constexpr int FORM_BOX_X = 725;
constexpr int registrationBoxY(int row) { return 402 + 35 + 25 * row + 10; }
constexpr int managementBoxY(int row) { return 430 + 35 + 25 * row + 10; }
// The profile's manage button, right of the game browser.
constexpr int MANAGE_ACCOUNT_X = 1030;
constexpr int MANAGE_ACCOUNT_Y = 710;

}  // namespace veltrane::test
