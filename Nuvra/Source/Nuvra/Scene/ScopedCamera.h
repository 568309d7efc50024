#pragma once

#include "Nuvra/Scene/Camera.h"

namespace nuvra::scene {

// Makes a camera current for as long as it lives and the camera current
// before it current again when it goes, also when what it guards throws: a
// scene's render begins with one. The camera before must outlive it.
class ScopedCamera {
public:
    explicit ScopedCamera(Camera* camera);
    ~ScopedCamera();
    ScopedCamera(const ScopedCamera&) = delete;
    ScopedCamera& operator=(const ScopedCamera&) = delete;

private:
    Camera* previous;
};

}  // namespace nuvra::scene
