#pragma once

#include <array>
#include <vector>

#include "Nuvra/Core/Vector.h"

namespace nuvra::scene {

// The view of the pipeline at one moment, right after a camera was applied:
// its matrices and viewport, the eight corners of the view volume and its six
// bounding planes, each as a point and an outward unit normal. It answers for
// that moment until the next update, whatever the pipeline does meanwhile.
// Screen positions have their origin at the top-left corner of the viewport,
// y down, and the pipeline's window depth: 0 at the near plane, 1 at the far.
class ViewFrustum {
public:
    // Planes, as their points and normals are ordered.
    enum Plane { LEFT, RIGHT, BOTTOM, TOP, NEAR, FAR };

    // Empty until the first update; its answers mean nothing before.
    ViewFrustum();

    // Reads the pipeline and recomputes corners, plane points and normals. A
    // viewport without area (a minimised window) keeps the previous view,
    // so no not-a-number reaches culling or picking; the first such update
    // gives points at the origin.
    void update();

    // x and y from the top-left corner, z the window depth.
    core::Vector project(const core::Vector& world) const;
    // The world point at screen position x, y and depth z; the origin when the
    // captured matrices cannot be inverted.
    core::Vector unproject(const core::Vector& screen) const;

    // On each plane, in the order of Plane: the midpoint of a diagonal of that face.
    const std::vector<core::Vector>& getPlanePoints() const { return planePoints; }
    // Near top-left, top-right, bottom-right, bottom-left, then the same four far.
    const std::vector<core::Vector>& getCorners() const { return corners; }
    // Out of the volume, in the order of Plane: a point p is inside when
    // (p - plane point) * normal is at most 0 for all six. A face without area
    // has the normal (0, 0, 0).
    const std::vector<core::Vector>& getNormals() const { return normals; }

private:
    void computeCorners();
    void computePlanePoints();
    void computeNormals();

    std::vector<core::Vector> planePoints;
    std::vector<core::Vector> corners;
    std::array<double, 16> modelView;
    std::vector<core::Vector> normals;
    std::array<double, 16> projection;
    // x, y, width, height.
    std::array<int, 4> viewport;
};

}  // namespace nuvra::scene
