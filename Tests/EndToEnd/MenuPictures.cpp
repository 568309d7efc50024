#include "MenuPictures.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace veltrane::test {

namespace {

// The frame's rim, a light steel blue (128, 152, 178), and the dark line inside it.
bool isRim(const Pixel& pixel) {
    constexpr int SLACK = 14;
    return std::abs(pixel.red - 128) <= SLACK && std::abs(pixel.green - 152) <= SLACK &&
           std::abs(pixel.blue - 178) <= SLACK;
}
bool isLine(const Pixel& pixel) { return std::max({pixel.red, pixel.green, pixel.blue}) <= 35; }
// Half faded in or out: brighter than the line inside it by far, and bluish.
bool isFadedRim(const Pixel& rim, const Pixel& line) {
    return rim.blue >= rim.red && rim.red + rim.green + rim.blue >= line.red + line.green + line.blue + 90;
}

// Any trace of a frame.
bool isFaintRim(const Pixel& rim, const Pixel& line) {
    return rim.red + rim.green + rim.blue >= line.red + line.green + line.blue + 20;
}

using EdgeTest = bool (*)(const Pixel& rim, const Pixel& line);
bool wholeEdge(const Pixel& rim, const Pixel& line) { return isRim(rim) && isLine(line); }

// The share of the edge's points, from 10 after its start to 10 before its
// end, where the test holds for the pixel on the edge (or one beside it) and
// the one three further in.
double edgeShare(const ScreenImage& picture, int x, int y, int stepX, int stepY, int inX, int inY, int length,
                 EdgeTest test) {
    int held = 0;
    int points = 0;
    for (int along = 10; along < length - 10; ++along, ++points) {
        const int px = x + stepX * along;
        const int py = y + stepY * along;
        for (int slack = -1; slack <= 1; ++slack) {
            const int ex = px + inX * slack;
            const int ey = py + inY * slack;
            if (test(picture.at(ex, ey), picture.at(ex + 3 * inX, ey + 3 * inY))) {
                ++held;
                break;
            }
        }
    }
    return points > 0 ? static_cast<double>(held) / points : 0;
}

// The left, top and right edges' shares.
std::array<double, 3> frameShares(const ScreenImage& picture, int x, int y, int width, int height,
                                  EdgeTest test) {
    return {edgeShare(picture, x, y, 0, 1, 1, 0, height, test),
            edgeShare(picture, x, y, 1, 0, 0, 1, width, test),
            edgeShare(picture, x + width - 1, y, 0, 1, -1, 0, height, test)};
}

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

bool showsPanel(const ScreenImage& picture, int x, int y, int width, int height) {
    const std::array<double, 3> shares = frameShares(picture, x, y, width, height, wholeEdge);
    // A hint may lie over a part of an edge.
    return std::all_of(shares.begin(), shares.end(), [](double share) { return share >= 0.75; });
}

bool showsNoPanel(const ScreenImage& picture, int x, int y, int width, int height) {
    const std::array<double, 3> shares = frameShares(picture, x, y, width, height, isFadedRim);
    return std::all_of(shares.begin(), shares.end(), [](double share) { return share < 0.3; });
}

bool showsPanel(const ScreenImage& picture, const PanelPlace& place) {
    return showsPanel(picture, place.x, place.y, place.width, place.height);
}

bool showsNoPanel(const ScreenImage& picture, const PanelPlace& place) {
    return showsNoPanel(picture, place.x, place.y, place.width, place.height);
}

bool showsFadingPanel(const ScreenImage& picture, const PanelPlace& place) {
    const std::array<double, 3> shares =
        frameShares(picture, place.x, place.y, place.width, place.height, isFaintRim);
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
    return showsPanel(picture, GAME_BROWSER) && showsPanel(picture, PROFILE);
}

bool showsALobbyInTheFirstRow(const ScreenImage& picture) { return showsALobbyInRow(picture, 0); }

bool showsALobbyInTheSecondRow(const ScreenImage& picture) { return showsALobbyInRow(picture, 1); }

bool showsNoWorldScreen(const ScreenImage& picture) { return showsNoPanel(picture, PLAYERS_PANEL); }

bool showsNoProfile(const ScreenImage& picture) {
    // Its right edge, beyond the lobby's, whose own frames and fields lie across the rest.
    return edgeShare(picture, PROFILE.x + PROFILE.width - 1, PROFILE.y, 0, 1, -1, 0, PROFILE.height,
                     isFadedRim) < 0.3;
}

bool showsTheRegistration(const ScreenImage& picture, StatusColour colour) {
    return showsPanel(picture, REGISTRATION) &&
           showsColour(picture, STATUS_X, REGISTRATION_STATUS_Y, STATUS_WIDTH, STATUS_HEIGHT, colour);
}

bool showsTheAccountManagement(const ScreenImage& picture, StatusColour colour) {
    return !showsTheGameBrowser(picture) && showsPanel(picture, ACCOUNT_MANAGEMENT) &&
           showsColour(picture, STATUS_X, MANAGEMENT_STATUS_Y, STATUS_WIDTH, STATUS_HEIGHT, colour);
}

}  // namespace veltrane::test
