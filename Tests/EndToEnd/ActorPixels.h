#pragma once

#include <optional>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Support/ScreenImage.h"
#include "WorldProjection.h"
#include "WorldScreenEntry.h"

namespace veltrane::shared::world {
class Actor;
}

namespace veltrane::test {

// The window pixels where the actor's model may show: its territory's
// interior from the lowest to the highest place a model stands.
ViewRectangle whereItMayStand(const WorldProjection& projection, const shared::world::Actor& actor);

// Whether the pixel shows the colour's hue: a multiple of it within a tenth,
// as the actor's shader tints the owner's parts of a model and the light
// shades them.
bool isTinted(const Pixel& pixel, const nuvra::core::Color& color);
// The pixels of the colour's hue in the rectangle; those inside the labels
// (the settlements' names, which show in their owner's colour) do not count.
long countTinted(const ScreenImage& picture, const ViewRectangle& where, const nuvra::core::Color& color,
                 const std::vector<ViewRectangle>& labels);
// The pixel of the colour's hue in the rectangle nearest the point (x, y);
// none when there is none.
std::optional<ViewRectangle> findTintedNearest(const ScreenImage& picture, const ViewRectangle& where,
                                               const nuvra::core::Color& color, int x, int y);

}  // namespace veltrane::test
