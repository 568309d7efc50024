#pragma once

#include <chrono>
#include <functional>

#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"

namespace veltrane::test {

// Polls the condition until it holds; false when it still fails at the deadline.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Waits until the screen has stayed the same for a while, as it does once a
// fade has ended; false when it still changes at the deadline.
bool waitForStillScreen(const PrivateXServer& screen,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Pixels brighter than black in the rectangle.
long countLit(const ScreenImage& picture, int x, int y, int width, int height);

}  // namespace veltrane::test
