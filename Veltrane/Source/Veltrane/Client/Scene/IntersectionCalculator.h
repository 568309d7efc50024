#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/ViewFrustum.h"

namespace veltrane::client::scene {

// The one picking ray of the world scene: origin + direction x t. Cast from
// the screen, it starts on the near plane (t 0) and reaches the far plane at
// t 1; every ray parameter here counts in those units. Every cast replaces
// it, and the world scene casts it through the screen's centre twice a
// frame, so whoever needs the pointer's ray casts it right before use.
class IntersectionCalculator : public nuvra::core::Singleton<IntersectionCalculator> {
public:
    // Not owned: the world scene's.
    void setViewFrustum(nuvra::scene::ViewFrustum* frustum) { viewFrustum = frustum; }
    // The one the ray is cast through, which also tells where a point shows on the screen; null before it is
    // set.
    const nuvra::scene::ViewFrustum* getViewFrustum() const { return viewFrustum; }
    void setRay(const nuvra::core::Vector& from, const nuvra::core::Vector& to);
    // Through the screen point (origin at the top left); without a frustum
    // the ray stays as it was.
    void setRayFromScreen(const nuvra::core::Vector& screen);
    void setRayFromMouse();
    nuvra::core::Vector getPoint(float t) const { return origin + direction * t; }
    // Where the ray crosses the plane at that height. A ray parallel to the
    // plane never does: the answer is then the ray's origin.
    nuvra::core::Vector getPointAtHeight(float z) const;
    // On the plane h above the terrain's lowest point, which lies 24 below
    // the territories' plane.
    nuvra::core::Vector getPointAtGroundHeight(float h) const;
    // The nearest hit in front of the origin on the sphere of the entity's
    // bounding radius about its position; -1 for none.
    float intersect(const nuvra::core::Entity& entity) const;
    // Where the ray meets the hovered territory's terrain lifted by h, and
    // only that territory's: the first of its triangles hit, walking its
    // samples row by row. Without a hovered territory, or when the ray misses
    // its terrain, the point at ground height h.
    nuvra::core::Vector intersectGround(float h) const;

private:
    nuvra::scene::ViewFrustum* viewFrustum = nullptr;
    nuvra::core::Vector direction{0, 0, 0, 1};
    nuvra::core::Vector origin{0, 0, 0, 1};
};

}  // namespace veltrane::client::scene
