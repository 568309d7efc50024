/*
 * Looks for an actor in a screenshot by where it can stand and by its owner's hue. The space the
 * actor may fill is projected to a rectangle of pixels, and the searches test pixels in such a
 * rectangle, either counting the matches or taking the one nearest a point.
 */
#include "ActorPixels.h"

#include <algorithm>

#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::test {

namespace {

using nuvra::core::Vector;

// Where an actor may stand: inside the middle three quarters of its
// territory, its model from below the lowest terrain to above the highest
// one's tallest model.
constexpr float INTERIOR = 0.375f * 256;
constexpr float LOWEST = -24;
constexpr float HIGHEST = 72 + 2 + 60;

}  // namespace

ViewRectangle whereItMayStand(const WorldProjection& projection, const shared::world::Actor& actor) {
    const Vector centre = actor.getTerritory()->getWorldPosition();
    // The limits start reversed, so the first projected corner replaces all four.
    float left = 1e9f;
    float top = 1e9f;
    float right = -1e9f;
    float bottom = -1e9f;
    // Projects the eight corners of a box that reaches 96 units to each side of the centre and
    // from -24 to 134 in height.
    for (float x : {-INTERIOR, INTERIOR}) {
        for (float y : {-INTERIOR, INTERIOR}) {
            for (float z : {LOWEST, HIGHEST}) {
                const Vector pixel = projection.project(Vector(centre.getX() + x, centre.getY() + y, z));
                left = std::min(left, pixel.getX());
                top = std::min(top, pixel.getY());
                right = std::max(right, pixel.getX());
                bottom = std::max(bottom, pixel.getY());
            }
        }
    }
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

bool isTinted(const Pixel& pixel, const nuvra::core::Color& color) {
    const Vector tint(color.getR() * 255, color.getG() * 255, color.getB() * 255);
    const Vector shown(pixel.red, pixel.green, pixel.blue);
    // The part of the pixel that lies along the tint, by projection; what remains is the deviation
    // in hue. For the tint (255, 0, 0), the pixel (100, 5, 0) deviates by 5, less than a tenth of
    // its length, and matches; (100, 20, 0) deviates by 20 and does not. The tint must not be
    // black, as its squared length is the divisor.
    const Vector along = tint * ((shown * tint) / (tint * tint));
    // Very dark pixels are turned down first, since their hue says little.
    return shown.length() > 40 && (shown - along).length() < shown.length() / 10;
}

long countTinted(const ScreenImage& picture, const ViewRectangle& where, const nuvra::core::Color& color,
                 const std::vector<ViewRectangle>& labels) {
    long tinted = 0;
    for (int y = where.y; y < where.y + where.height; ++y) {
        for (int x = where.x; x < where.x + where.width; ++x) {
            const bool labelled = std::any_of(labels.begin(), labels.end(), [&](const ViewRectangle& label) {
                return label.contains(x, y);
            });
            tinted += !labelled && isTinted(picture.at(x, y), color) ? 1 : 0;
        }
    }
    return tinted;
}

std::optional<ViewRectangle> findTintedNearest(const ScreenImage& picture, const ViewRectangle& where,
                                               const nuvra::core::Color& color, int x, int y) {
    std::optional<ViewRectangle> nearest;
    long best = 0;
    // The rectangle may reach beyond the picture, so only their common part is searched.
    for (int row = std::max(where.y, 0); row < std::min(where.y + where.height, picture.getHeight()); ++row) {
        for (int column = std::max(where.x, 0); column < std::min(where.x + where.width, picture.getWidth());
             ++column) {
            // Squared distances order the same way as real ones: from (10, 10) to (13, 14) it is 9
            // + 16 = 25.
            const long distance =
                static_cast<long>(column - x) * (column - x) + static_cast<long>(row - y) * (row - y);
            // The cheap distance test spares most hue tests. Among equally near pixels the first
            // in row order stays.
            if ((!nearest || distance < best) && isTinted(picture.at(column, row), color)) {
                nearest = ViewRectangle{column, row, 1, 1};
                best = distance;
            }
        }
    }
    return nearest;
}

}  // namespace veltrane::test
