#pragma once

#include <array>

#include "Support/ScreenImage.h"

namespace veltrane::test {

// The interface's panels told by their skin's frame, which nothing behind a
// panel draws: a light steel-blue rim on the panel's edge and a dark line
// three pixels inside it. The animated backdrop of the menus shows through a
// panel's face, so a panel cannot be told by its lit pixels.

// How much of a frame an edge must show.
enum class FrameLook {
    // At full strength: the rim's colour and the dark line.
    WHOLE,
    // Half faded in or out: far brighter than the line inside it, and bluish.
    FADED,
    // Any trace of it: the rim brighter than the line inside it.
    FAINT,
};

// The share of an edge's points, from 10 after its start to 10 before its
// end, where the pixel on the edge (or one beside it, across the edge) and
// the one three further in (inX, inY) show the frame so.
double frameEdgeShare(const ScreenImage& picture, int x, int y, int stepX, int stepY, int inX, int inY,
                      int length, FrameLook look);
// The left, top and right edges' shares of the rectangle.
std::array<double, 3> frameShares(const ScreenImage& picture, int x, int y, int width, int height,
                                  FrameLook look);

// A panel's frame at full strength along most of the rectangle's left, top
// and right edges (the edges may lie a pixel further either way).
bool showsPanel(const ScreenImage& picture, int x, int y, int width, int height);
// Not even a faded panel's frame along those edges.
bool showsNoPanel(const ScreenImage& picture, int x, int y, int width, int height);

}  // namespace veltrane::test
