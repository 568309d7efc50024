#include "MenuPictures.h"

namespace veltrane::test {

namespace {

// Lit over more than half of the rectangle.
bool isCovered(const ScreenImage& picture, int x, int y, int width, int height) {
    return countLit(picture, x, y, width, height) > static_cast<long>(width) * height / 2;
}

// Right of the lobby, inside the profile panel beside the game browser.
constexpr int PROFILE_X = 960;
constexpr int PROFILE_Y = 400;
constexpr int PROFILE_WIDTH = 160;
constexpr int PROFILE_HEIGHT = 300;

// The browser's table: the first row's top edge, the height of a row, and the turn column.
constexpr int TABLE_ROW_Y = 430;
constexpr int TABLE_ROW_HEIGHT = 20;
constexpr int TURN_X = 662;
constexpr int TURN_WIDTH = 70;

// The account forms' status line spans their form, 20 high.
constexpr int STATUS_X = 473;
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
            if (tint > 120 && other < 60 && pixel.blue < 60) {
                return true;
            }
        }
    }
    return false;
}

// The interface's green in the row's turn cell.
bool showsALobbyInRow(const ScreenImage& picture, int row) {
    return showsColour(picture, TURN_X, TABLE_ROW_Y + row * TABLE_ROW_HEIGHT, TURN_WIDTH, TABLE_ROW_HEIGHT,
                       StatusColour::GREEN);
}

}  // namespace

bool showsTheMainMenu(const ScreenImage& picture) { return isCovered(picture, 540, 440, 200, 205); }

bool showsTheMessageBox(const ScreenImage& picture) { return isCovered(picture, 470, 480, 60, 120); }

bool showsTheLoginPanel(const ScreenImage& picture) { return isCovered(picture, 470, 440, 60, 180); }

bool showsTheLobby(const ScreenImage& picture) {
    return isCovered(picture, 333, 330, 615, 425) && isCovered(picture, 340, 340, 150, 300);
}

bool showsTheGameBrowser(const ScreenImage& picture) {
    return isCovered(picture, 445, 355, 390, 375) &&
           isCovered(picture, PROFILE_X, PROFILE_Y, PROFILE_WIDTH, PROFILE_HEIGHT);
}

bool showsALobbyInTheFirstRow(const ScreenImage& picture) { return showsALobbyInRow(picture, 0); }

bool showsALobbyInTheSecondRow(const ScreenImage& picture) { return showsALobbyInRow(picture, 1); }

bool showsNoWorldScreen(const ScreenImage& picture) {
    return countLit(picture, 0, 0, picture.getWidth(), 30) == 0;
}

bool showsNoProfile(const ScreenImage& picture) {
    return countLit(picture, PROFILE_X, PROFILE_Y, PROFILE_WIDTH, PROFILE_HEIGHT) <
           static_cast<long>(PROFILE_WIDTH) * PROFILE_HEIGHT / 10;
}

bool showsTheRegistration(const ScreenImage& picture, StatusColour colour) {
    return isCovered(picture, 470, 405, 340, 20) &&
           showsColour(picture, STATUS_X, REGISTRATION_STATUS_Y, STATUS_WIDTH, STATUS_HEIGHT, colour);
}

bool showsTheAccountManagement(const ScreenImage& picture, StatusColour colour) {
    return !showsTheGameBrowser(picture) &&
           showsColour(picture, STATUS_X, MANAGEMENT_STATUS_Y, STATUS_WIDTH, STATUS_HEIGHT, colour);
}

}  // namespace veltrane::test
