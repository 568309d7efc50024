#include "ScreenWaits.h"

#include <algorithm>
#include <thread>

namespace veltrane::test {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    for (const auto deadline = std::chrono::steady_clock::now() + timeout;
         std::chrono::steady_clock::now() < deadline;) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

long countLit(const ScreenImage& picture, int x, int y, int width, int height) {
    long count = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const Pixel pixel = picture.at(column, row);
            count += std::max({pixel.red, pixel.green, pixel.blue}) > 8 ? 1 : 0;
        }
    }
    return count;
}

}  // namespace veltrane::test
