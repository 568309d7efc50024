#pragma once

#include <chrono>
#include <functional>

#include "Support/ScreenImage.h"

namespace veltrane::test {

// Polls the condition until it holds; false when it still fails at the deadline.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Pixels brighter than black in the rectangle.
long countLit(const ScreenImage& picture, int x, int y, int width, int height);

}  // namespace veltrane::test
