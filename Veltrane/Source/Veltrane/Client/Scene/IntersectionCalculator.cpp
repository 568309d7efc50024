/*
 * Keeps one ray, cast from two points, a screen point or the mouse, and works out where it meets
 * level planes, entity spheres and the hovered territory's terrain. The setters store an origin
 * and a direction that the queries read, so an answer holds for the latest cast. Inside, hits are
 * ray parameters t, which getPoint turns into positions.
 */
#include "Veltrane/Client/Scene/IntersectionCalculator.h"

#include <array>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Input/Mouse.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/SelectionManager.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

void IntersectionCalculator::setRay(const Vector& from, const Vector& to) {
    origin = from;
    // Left at its full length, so that t = 1 lands on the second point: from z 10 to z -10 the
    // direction's z is -20, and t = 0.5 lies at z 0.
    direction = to - from;
}

void IntersectionCalculator::setRayFromScreen(const Vector& screen) {
    if (viewFrustum == nullptr) {
        return;
    }
    origin = viewFrustum->unproject(Vector(screen.getX(), screen.getY(), 0, 1));
    // Subtracts the origin assigned just above, so the two lines cannot change places.
    direction = viewFrustum->unproject(Vector(screen.getX(), screen.getY(), 1, 1)) - origin;
}

void IntersectionCalculator::setRayFromMouse() {
    setRayFromScreen(Singleton<nuvra::input::Mouse>::getInstance().getPosition());
}

Vector IntersectionCalculator::getPointAtHeight(float z) const {
    if (direction.getZ() == 0) {
        return origin;
    }
    // With origin z 10 and direction z -20, the plane z = 0 gives t = 0.5. A plane behind the
    // origin gives a negative t, which is answered like any other.
    return getPoint((z - origin.getZ()) / direction.getZ());
}

Vector IntersectionCalculator::getPointAtGroundHeight(float h) const {
    return getPointAtHeight(h + Ground::heightOffset);
}

float IntersectionCalculator::intersect(const nuvra::core::Entity& entity) const {
    return nuvra::core::intersectRaySphere(origin, direction, entity.getPosition(),
                                           entity.getBoundingRadius());
}

Vector IntersectionCalculator::intersectGround(float h) const {
    const shared::world::Territory* territory =
        Singleton<SelectionManager>::getInstance().getHoveredTerritory();
    if (territory == nullptr) {
        return getPointAtGroundHeight(h);
    }
    constexpr unsigned int side = Ground::samplesPerCell;
    const Ground& ground = Singleton<Ground>::getInstance();
    // The corner sample of the territory's block; each surface point serves
    // up to six triangles, so the block's 9 x 9 are taken once.
    const Vector start = ground.toHeightfieldPosition(territory->getPosition() - Vector(0.5f, 0.5f, 0));
    std::array<std::array<Vector, side + 1>, side + 1> surface;
    for (unsigned int row = 0; row <= side; ++row) {
        for (unsigned int column = 0; column <= side; ++column) {
            // The lift by h goes into the surface points before the test, so the hit already lies
            // on the raised terrain and needs no correction.
            surface[row][column] =
                ground.getHeightfieldSurfacePoint(
                    start + Vector(static_cast<float>(column), static_cast<float>(row), 0)) +
                Vector(0, 0, h);
        }
    }
    for (unsigned int row = 0; row < side; ++row) {
        for (unsigned int column = 0; column < side; ++column) {
            const Vector& topLeft = surface[row][column];
            const Vector& topRight = surface[row][column + 1];
            const Vector& bottomLeft = surface[row + 1][column];
            const Vector& bottomRight = surface[row + 1][column + 1];
            // The first triangle hit wins, not the nearest.
            float t = nuvra::core::intersectRayTriangle(origin, direction, topRight, topLeft, bottomRight);
            // The quad is split along the diagonal from top left to bottom right. A negative t
            // means a miss, and only then is the lower left triangle tried.
            if (t < 0) {
                t = nuvra::core::intersectRayTriangle(origin, direction, bottomLeft, bottomRight, topLeft);
            }
            if (t >= 0) {
                return getPoint(t);
            }
        }
    }
    // Reached once both triangles of every quad have missed; the answer then comes from a flat
    // plane and follows no relief.
    return getPointAtGroundHeight(h);
}

}  // namespace veltrane::client::scene
