#include "ScreenWaits.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <thread>

namespace veltrane::test {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    // A check that reads the screen takes a good part of a processor from
    // the programs it watches, which draw in software: pausing twice as long
    // as the check took leaves them at least two thirds of it. A check that
    // waits itself (a key pressed until its panel shows) is tried again soon.
    constexpr auto SHORTEST_PAUSE = std::chrono::milliseconds(20);
    constexpr auto LONGEST_PAUSE = std::chrono::milliseconds(500);
    for (const auto deadline = std::chrono::steady_clock::now() + timeout;
         std::chrono::steady_clock::now() < deadline;) {
        const auto checked = std::chrono::steady_clock::now();
        if (condition()) {
            return true;
        }
        const std::chrono::steady_clock::duration took = std::chrono::steady_clock::now() - checked;
        std::this_thread::sleep_for(
            std::clamp<std::chrono::steady_clock::duration>(2 * took, SHORTEST_PAUSE, LONGEST_PAUSE));
    }
    return condition();
}

namespace {

// Whether the rectangle holds the same pixels in both pictures, as far as
// they reach, each pixel's channels differing by no more than the tolerance
// added up.
bool sameRectangle(const ScreenImage& first, const ScreenImage& second, int x, int y, int width, int height,
                   int tolerance) {
    if (first.getWidth() != second.getWidth() || first.getHeight() != second.getHeight()) {
        return false;
    }
    for (int row = y; row < std::min(y + height, first.getHeight()); ++row) {
        for (int column = x; column < std::min(x + width, first.getWidth()); ++column) {
            const Pixel one = first.at(column, row);
            const Pixel other = second.at(column, row);
            if (std::abs(one.red - other.red) + std::abs(one.green - other.green) +
                    std::abs(one.blue - other.blue) >
                tolerance) {
                return false;
            }
        }
    }
    return true;
}

// What a clear change adds up to, as countChanged counts it.
constexpr int CLEAR_CHANGE = 48;

bool waitForSameRectangle(const PrivateXServer& screen, int x, int y, int width, int height,
                          std::chrono::milliseconds timeout, int tolerance) {
    // Longer than a fade step takes on a quiet machine, so that two captures of
    // one frame in the middle of a fade do not count as still. Software GL on a
    // loaded machine can take longer over a frame: the screen must also stay
    // the same for twice the longest time seen between two of its changes.
    constexpr auto STILL = std::chrono::milliseconds(400);
    std::optional<ScreenImage> last;
    auto lastChange = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longestGap{};
    return eventually(
        [&] {
            ScreenImage now = screen.captureScreen();
            const auto capturedAt = std::chrono::steady_clock::now();
            if (!last || !sameRectangle(*last, now, x, y, width, height, tolerance)) {
                if (last) {
                    longestGap = std::max(longestGap, capturedAt - lastChange);
                }
                lastChange = capturedAt;
            }
            last = std::move(now);
            return capturedAt - lastChange >=
                   std::max<std::chrono::steady_clock::duration>(STILL, 2 * longestGap);
        },
        timeout);
}

}  // namespace

bool waitForStillRectangle(const PrivateXServer& screen, int x, int y, int width, int height,
                           std::chrono::milliseconds timeout) {
    return waitForSameRectangle(screen, x, y, width, height, timeout, 0);
}

bool waitForSettledRectangle(const PrivateXServer& screen, int x, int y, int width, int height,
                             std::chrono::milliseconds timeout) {
    return waitForSameRectangle(screen, x, y, width, height, timeout, CLEAR_CHANGE);
}

bool waitForStillScreen(const PrivateXServer& screen, std::chrono::milliseconds timeout) {
    return waitForStillRectangle(screen, 0, 0, std::numeric_limits<int>::max(),
                                 std::numeric_limits<int>::max(), timeout);
}

long countBrighterThan(const ScreenImage& picture, int x, int y, int width, int height, int level) {
    long count = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const Pixel pixel = picture.at(column, row);
            count += std::max({pixel.red, pixel.green, pixel.blue}) > level ? 1 : 0;
        }
    }
    return count;
}

long countLit(const ScreenImage& picture, int x, int y, int width, int height) {
    return countBrighterThan(picture, x, y, width, height, 8);
}

long countChanged(const ScreenImage& before, const ScreenImage& after, int x, int y, int width, int height) {
    long changed = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const Pixel first = before.at(column, row);
            const Pixel second = after.at(column, row);
            const int difference = std::abs(first.red - second.red) + std::abs(first.green - second.green) +
                                   std::abs(first.blue - second.blue);
            changed += difference > CLEAR_CHANGE ? 1 : 0;
        }
    }
    return changed;
}

bool changedIn(const ScreenImage& before, const ScreenImage& after, int x, int y, int width, int height) {
    return countChanged(before, after, x, y, width, height) > static_cast<long>(width) * height / 10;
}

}  // namespace veltrane::test
