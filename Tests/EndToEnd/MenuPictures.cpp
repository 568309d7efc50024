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

// The interface's green (0, 0.75, 0) in the row's turn cell.
bool showsALobbyInRow(const ScreenImage& picture, int row) {
    const int top = TABLE_ROW_Y + row * TABLE_ROW_HEIGHT;
    for (int y = top; y < top + TABLE_ROW_HEIGHT; ++y) {
        for (int x = TURN_X; x < TURN_X + TURN_WIDTH; ++x) {
            const Pixel pixel = picture.at(x, y);
            if (pixel.green > 120 && pixel.red < 60 && pixel.blue < 60) {
                return true;
            }
        }
    }
    return false;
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

bool showsNoProfile(const ScreenImage& picture) {
    return countLit(picture, PROFILE_X, PROFILE_Y, PROFILE_WIDTH, PROFILE_HEIGHT) <
           static_cast<long>(PROFILE_WIDTH) * PROFILE_HEIGHT / 10;
}

}  // namespace veltrane::test
