/*
 * Tells which of the client's menus a screen picture shows, from panel frames at fixed places and
 * from coloured pixels in small rectangles. The PanelPlace overloads unpack a place for the frame
 * checks, and the named checks combine these where one panel's place lies inside another's. Only
 * waitForSettledPanel looks at the live screen; the others judge a single picture already taken.
 */
#include "MenuPictures.h"

#include <algorithm>
#include <array>

namespace veltrane::test {

namespace {

// The browser's table: the first row's top edge, the height of a row, and the turn column.
constexpr int TABLE_ROW_Y = 430;
constexpr int TABLE_ROW_HEIGHT = 20;
constexpr int TURN_X = 662;
constexpr int TURN_WIDTH = 70;

// The account forms' status line spans their form, 20 high.
constexpr int STATUS_X = 473;
// Ten pixels in from either side of the forms: 463 + 10 = 473 and 355 - 20 = 335.
constexpr int STATUS_WIDTH = 335;
constexpr int STATUS_HEIGHT = 20;
constexpr int REGISTRATION_STATUS_Y = 402 + 35 + 160;
constexpr int MANAGEMENT_STATUS_Y = 430 + 35 + 105;

// Some pixel of the rectangle in the interface's red or green (0.75 of the one, nothing of the others).
bool showsColour(const ScreenImage& picture, int left, int top, int width, int height, StatusColour colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const Pixel pixel = picture.at(x, y);
            const bool green = colour == StatusColour::GREEN;
            const int tint = green ? pixel.green : pixel.red;
            const int other = green ? pixel.red : pixel.green;
            // A tint of 0.75 is about 191 of 255, so the limit of 120 also accepts dimmer, blended
            // edges of letters. The low limits on the other two channels rule out white, grey and
            // yellow.
            if (tint > 120 && other < 60 && pixel.blue < 60) {
                return true;
            }
        }
    }
    return false;
}

// The interface's green in the row's turn cell.
bool showsALobbyInRow(const ScreenImage& picture, int row) {
    // Row 0 covers y 430 to 449 and row 1 covers 450 to 469, so a green turn in one cannot count
    // for the other.
    return showsColour(picture, TURN_X, TABLE_ROW_Y + row * TABLE_ROW_HEIGHT, TURN_WIDTH, TABLE_ROW_HEIGHT,
                       StatusColour::GREEN);
}

}  // namespace

bool showsPanel(const ScreenImage& picture, const PanelPlace& place) {
    return showsPanel(picture, place.x, place.y, place.width, place.height);
}

bool showsNoPanel(const ScreenImage& picture, const PanelPlace& place) {
    return showsNoPanel(picture, place.x, place.y, place.width, place.height);
}

bool showsFadingPanel(const ScreenImage& picture, const PanelPlace& place) {
    const std::array<double, 3> shares =
        frameShares(picture, place.x, place.y, place.width, place.height, FrameLook::FAINT);
    // Each of the three shares must reach 0.8 by itself; a strong one cannot make up for a weak
    // one.
    return std::all_of(shares.begin(), shares.end(), [](double share) { return share >= 0.8; });
}

bool waitForSettledPanel(const PrivateXServer& screen, const PanelPlace& place) {
    return waitForSettledRectangle(screen, place.x, place.y, place.width, place.height);
}

bool showsTheMainMenu(const ScreenImage& picture) { return showsPanel(picture, MAIN_MENU); }

bool showsTheMessageBox(const ScreenImage& picture) { return showsPanel(picture, MESSAGE_BOX); }

bool showsTheLoginPanel(const ScreenImage& picture) { return showsPanel(picture, LOGIN_PANEL); }

bool showsTheLobby(const ScreenImage& picture) { return showsPanel(picture, LOBBY); }

bool showsTheGameBrowser(const ScreenImage& picture) {
    // The browser's place, x 445 to 834 and y 355 to 729, lies wholly inside the lobby's, so the
    // profile, which reaches x 1129, is needed to tell them apart.
    return showsPanel(picture, GAME_BROWSER) && showsPanel(picture, PROFILE);
}

bool showsALobbyInTheFirstRow(const ScreenImage& picture) { return showsALobbyInRow(picture, 0); }

bool showsALobbyInTheSecondRow(const ScreenImage& picture) { return showsALobbyInRow(picture, 1); }

bool showsNoWorldScreen(const ScreenImage& picture) { return showsNoPanel(picture, PLAYERS_PANEL); }

bool showsNoProfile(const ScreenImage& picture) {
    // Its right edge, beyond the lobby's, whose own frames and fields lie across the rest.
    return frameEdgeShare(picture, PROFILE.x + PROFILE.width - 1, PROFILE.y, 0, 1, -1, 0, PROFILE.height,
                          FrameLook::FADED) < 0.3;
}

bool showsTheRegistration(const ScreenImage& picture, StatusColour colour) {
    return showsPanel(picture, REGISTRATION) &&
           showsColour(picture, STATUS_X, REGISTRATION_STATUS_Y, STATUS_WIDTH, STATUS_HEIGHT, colour);
}

// The form's place, x 463 to 817 and y 430 to 654, lies inside the browser's, hence the browser is
// excluded first. Without text of the wanted colour in the status line the form does not count as
// shown.
bool showsTheAccountManagement(const ScreenImage& picture, StatusColour colour) {
    return !showsTheGameBrowser(picture) && showsPanel(picture, ACCOUNT_MANAGEMENT) &&
           showsColour(picture, STATUS_X, MANAGEMENT_STATUS_Y, STATUS_WIDTH, STATUS_HEIGHT, colour);
}

}  // namespace veltrane::test
