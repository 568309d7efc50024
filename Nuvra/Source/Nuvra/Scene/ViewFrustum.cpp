#include "Nuvra/Scene/ViewFrustum.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace nuvra::scene {

using core::Vector;

namespace {

constexpr unsigned int CORNERS = 8;
constexpr unsigned int PLANES = 6;

// Pairs of corners whose midpoint lies on a plane, in the order of the planes.
constexpr unsigned int DIAGONALS[PLANES][2] = {{0, 7}, {1, 6}, {2, 7}, {0, 5}, {0, 2}, {4, 6}};

// Per plane two edges between corners whose cross product, first x second,
// points out of a right-handed view volume.
struct NormalEdges {
    unsigned int firstFrom, firstTo, secondFrom, secondTo;
};
constexpr NormalEdges NORMAL_EDGES[PLANES] = {
    {3, 0, 3, 7}, {6, 5, 6, 2}, {2, 3, 2, 6}, {0, 1, 0, 4}, {0, 1, 3, 0}, {4, 5, 4, 7},
};

constexpr std::array<double, 16> IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

ViewFrustum::ViewFrustum() : modelView(IDENTITY), projection(IDENTITY), viewport{0, 0, 0, 0} {
    planePoints.reserve(PLANES);
    corners.reserve(CORNERS);
    normals.reserve(PLANES);
}

void ViewFrustum::update() {
    std::array<double, 16> currentProjection;
    std::array<double, 16> currentModelView;
    std::array<int, 4> currentViewport;
    glGetDoublev(GL_PROJECTION_MATRIX, currentProjection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, currentModelView.data());
    glGetIntegerv(GL_VIEWPORT, currentViewport.data());
    if (currentViewport[2] <= 0 || currentViewport[3] <= 0) {
        // Unprojecting through a viewport without area divides by zero.
        if (corners.empty()) {
            corners.assign(CORNERS, Vector(0, 0, 0, 1));
            planePoints.assign(PLANES, Vector(0, 0, 0, 1));
            normals.assign(PLANES, Vector(0, 0, 0, 1));
        }
        return;
    }
    projection = currentProjection;
    modelView = currentModelView;
    viewport = currentViewport;
    computeCorners();
    computePlanePoints();
    computeNormals();
}

Vector ViewFrustum::project(const Vector& world) const {
    GLdouble x = 0;
    GLdouble y = 0;
    GLdouble z = 0;
    gluProject(world.getX(), world.getY(), world.getZ(), modelView.data(), projection.data(), viewport.data(),
               &x, &y, &z);
    return Vector(static_cast<float>(x), static_cast<float>(viewport[3] - y), static_cast<float>(z), 1);
}

Vector ViewFrustum::unproject(const Vector& screen) const {
    GLdouble x = 0;
    GLdouble y = 0;
    GLdouble z = 0;
    gluUnProject(screen.getX(), viewport[3] - static_cast<GLdouble>(screen.getY()), screen.getZ(),
                 modelView.data(), projection.data(), viewport.data(), &x, &y, &z);
    return Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1);
}

void ViewFrustum::computeCorners() {
    // The far edges are the viewport's width and height, which is where a
    // viewport at the origin ends.
    const auto left = static_cast<float>(viewport[0]);
    const auto top = static_cast<float>(viewport[1]);
    const auto right = static_cast<float>(viewport[2]);
    const auto bottom = static_cast<float>(viewport[3]);
    corners.clear();
    for (float depth : {0.0f, 1.0f}) {
        corners.push_back(unproject(Vector(left, top, depth)));
        corners.push_back(unproject(Vector(right, top, depth)));
        corners.push_back(unproject(Vector(right, bottom, depth)));
        corners.push_back(unproject(Vector(left, bottom, depth)));
    }
}

void ViewFrustum::computePlanePoints() {
    planePoints.clear();
    for (const auto& diagonal : DIAGONALS) {
        planePoints.push_back((corners[diagonal[0]] + corners[diagonal[1]]) / 2);
    }
}

void ViewFrustum::computeNormals() {
    normals.clear();
    for (const NormalEdges& edges : NORMAL_EDGES) {
        Vector normal = (corners[edges.firstTo] - corners[edges.firstFrom])
                            .cross(corners[edges.secondTo] - corners[edges.secondFrom]);
        // A face without area has no direction; normalising it would give not-a-number.
        if (normal.length() > 0) {
            normal.normalize();
        }
        normals.push_back(normal);
    }
}

}  // namespace nuvra::scene
