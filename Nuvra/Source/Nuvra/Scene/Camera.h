#pragma once

#include "Nuvra/Core/Entity.h"

namespace nuvra::scene {

// Sets the projection and the view for everything drawn after it. The
// program has one current camera: a scene's render makes its own current,
// renders, and makes the previous one current again (a ScopedCamera does
// both, also when the render throws). Null stands for the
// screen projection of the interface. A camera is placed by its entity, which
// starts at the origin looking along -z with y up, and sees the window
// (left, right, bottom, top) at the near plane, or the box of those edges,
// scaled by its zoom: below 1 the view narrows (closer), above 1 it widens.
class Camera : public core::Entity {
public:
    Camera(float left, float right, float bottom, float top, float near, float far);
    // The current camera is none from then on, when it was this one; nothing
    // is applied, so whatever comes next sets its own projection.
    ~Camera() override;

    // Replaces both matrices.
    virtual void apply() = 0;

    // Stores the camera first, then applies it, or the screen projection for
    // null; answers the camera current before. Not owned.
    static Camera* setCurrent(Camera* camera);
    static Camera* getCurrent();

    float getBottom() const { return bottom; }
    float getFar() const { return far; }
    float getLeft() const { return left; }
    float getNear() const { return near; }
    float getRight() const { return right; }
    float getTop() const { return top; }
    float getZoom() const { return zoom; }
    void setFrustum(float left, float right, float bottom, float top, float near, float far);
    // Seen at the next apply.
    void setZoom(float zoom);

protected:
    // The model-view matrix from the entity's position, direction and up vector.
    void applyView() const;

    float bottom;
    float far;
    float left;
    float near;
    float right;
    float top;
    float zoom = 1;
};

}  // namespace nuvra::scene
