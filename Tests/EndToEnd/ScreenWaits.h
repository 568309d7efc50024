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
// fade has ended: the longer, the slower the client's frames came so far.
// False when it still changes at the deadline (an animation that goes on,
// such as the game browser's loading picture).
bool waitForStillScreen(const PrivateXServer& screen,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15));
// The same for the screen's rectangle alone, where something beside it, a
// clock for one, goes on changing.
bool waitForStillRectangle(const PrivateXServer& screen, int x, int y, int width, int height,
                           std::chrono::milliseconds timeout = std::chrono::seconds(15));
// The same where a faint change goes on (the menus' backdrop seen through a
// panel's face): only a clear change of a pixel, as countChanged counts one,
// counts.
bool waitForSettledRectangle(const PrivateXServer& screen, int x, int y, int width, int height,
                             std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Pixels of the rectangle whose brightest channel exceeds the level (0 to 255).
long countBrighterThan(const ScreenImage& picture, int x, int y, int width, int height, int level);
// Pixels brighter than black in the rectangle.
long countLit(const ScreenImage& picture, int x, int y, int width, int height);

// Pixels of the rectangle whose colour differs clearly between the pictures:
// their channels' differences add up to more than 48.
long countChanged(const ScreenImage& before, const ScreenImage& after, int x, int y, int width, int height);
// Whether a tenth of the rectangle's pixels changed clearly.
bool changedIn(const ScreenImage& before, const ScreenImage& after, int x, int y, int width, int height);

}  // namespace veltrane::test
