/*
 * Decides whether a panel is drawn at a rectangle by sampling pixel pairs along its left, top and
 * right edges. Each pair is judged as rim and inner line, the hits become a share per edge, and
 * the two panel checks compare all three shares with a threshold. The bottom edge is not sampled.
 */
#include "Support/PanelFrame.h"

#include <algorithm>
#include <cstdlib>

namespace veltrane::test {

namespace {

// Accepts red 114 to 142, green 138 to 166 and blue 164 to 192.
bool isRim(const Pixel& pixel) {
    constexpr int SLACK = 14;
    return std::abs(pixel.red - 128) <= SLACK && std::abs(pixel.green - 152) <= SLACK &&
           std::abs(pixel.blue - 178) <= SLACK;
}

bool isLine(const Pixel& pixel) { return std::max({pixel.red, pixel.green, pixel.blue}) <= 35; }

int brightness(const Pixel& pixel) { return pixel.red + pixel.green + pixel.blue; }

// Whatever passes as WHOLE also passes as FADED, as its rim sums to at least 416 and its line to
// at most 105.
bool showsFrame(const Pixel& rim, const Pixel& line, FrameLook look) {
    switch (look) {
        case FrameLook::WHOLE:
            return isRim(rim) && isLine(line);
        case FrameLook::FADED:
            return rim.blue >= rim.red && brightness(rim) >= brightness(line) + 90;
        case FrameLook::FAINT:
            return brightness(rim) >= brightness(line) + 20;
    }
    return false;
}

}  // namespace

double frameEdgeShare(const ScreenImage& picture, int x, int y, int stepX, int stepY, int inX, int inY,
                      int length, FrameLook look) {
    int held = 0;
    int points = 0;
    // A length of 100 gives the 80 points 10 to 89; a length of 20 or less gives none and a share
    // of 0.
    for (int along = 10; along < length - 10; ++along, ++points) {
        const int px = x + stepX * along;
        const int py = y + stepY * along;
        // The dark line's pixel moves along with the rim's, so the two stay three apart.
        for (int slack = -1; slack <= 1; ++slack) {
            const int ex = px + inX * slack;
            const int ey = py + inY * slack;
            if (showsFrame(picture.at(ex, ey), picture.at(ex + 3 * inX, ey + 3 * inY), look)) {
                ++held;
                break;
            }
        }
    }
    return points > 0 ? static_cast<double>(held) / points : 0;
}

std::array<double, 3> frameShares(const ScreenImage& picture, int x, int y, int width, int height,
                                  FrameLook look) {
    return {frameEdgeShare(picture, x, y, 0, 1, 1, 0, height, look),
            frameEdgeShare(picture, x, y, 1, 0, 0, 1, width, look),
            frameEdgeShare(picture, x + width - 1, y, 0, 1, -1, 0, height, look)};
}

bool showsPanel(const ScreenImage& picture, int x, int y, int width, int height) {
    const std::array<double, 3> shares = frameShares(picture, x, y, width, height, FrameLook::WHOLE);
    // A hint may lie over a part of an edge.
    return std::all_of(shares.begin(), shares.end(), [](double share) { return share >= 0.75; });
}

bool showsNoPanel(const ScreenImage& picture, int x, int y, int width, int height) {
    const std::array<double, 3> shares = frameShares(picture, x, y, width, height, FrameLook::FADED);
    // Shares between the two thresholds can make both checks false, as with a half covered frame.
    return std::all_of(shares.begin(), shares.end(), [](double share) { return share < 0.3; });
}

}  // namespace veltrane::test
