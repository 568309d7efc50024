#pragma once

#include "ScreenWaits.h"
#include "Support/PanelFrame.h"
#include "Support/ScreenImage.h"

namespace veltrane::test {

// What a player sees of the client's menus on the 1280 x 1024 screen, told by
// where the panels stand and by their skins: each lies a little below the
// middle, over the animated backdrop, which shows through the panels' faces
// but never draws their opaque frames.

// Where the panels stand, each centred 30 below the middle but the message box, centred.
struct PanelPlace {
    int x;
    int y;
    int width;
    int height;
};
constexpr PanelPlace MAIN_MENU{540, 440, 200, 205};
constexpr PanelPlace MESSAGE_BOX{460, 442, 360, 140};
constexpr PanelPlace LOGIN_PANEL{465, 430, 350, 225};
constexpr PanelPlace LOBBY{333, 330, 615, 425};
constexpr PanelPlace RULES{445, 382, 390, 320};
constexpr PanelPlace GAME_BROWSER{445, 355, 390, 375};
// Right of the game browser.
constexpr PanelPlace PROFILE{840, 355, 290, 375};
// The agreement, the registration form in its place, and the account management form.
constexpr PanelPlace AGREEMENT{463, 402, 355, 280};
constexpr PanelPlace REGISTRATION{463, 402, 355, 280};
constexpr PanelPlace ACCOUNT_MANAGEMENT{463, 430, 355, 225};
// The world screen's players panel at the top right.
constexpr PanelPlace PLAYERS_PANEL{1055, 45, 220, 165};

bool showsPanel(const ScreenImage& picture, const PanelPlace& place);
bool showsNoPanel(const ScreenImage& picture, const PanelPlace& place);
// The panel's frame as it fades in or out, however faint: the rim brighter than the line inside it.
bool showsFadingPanel(const ScreenImage& picture, const PanelPlace& place);
// Waits until the panel's place has stayed the same for a while, as it does
// once a fade has ended, but for the backdrop's faint drift through its face.
bool waitForSettledPanel(const PrivateXServer& screen, const PanelPlace& place);

bool showsTheMainMenu(const ScreenImage& picture);
bool showsTheMessageBox(const ScreenImage& picture);
bool showsTheLoginPanel(const ScreenImage& picture);
// The lobby, 615 x 425.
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
// Nothing of the world screen: not even a faded players panel at the top right.
bool showsNoWorldScreen(const ScreenImage& picture);
// Nothing of the profile beside the game browser, by its right edge.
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
