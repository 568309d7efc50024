// links: NuvraScene VeltraneTestSupport
// The scene graph's hot paths beside their baselines: a view frustum's update
// followed by 10,000 projections, beside 10,000 gluProject calls with the same
// matrices; and a container's update and render walks over 10,000 children,
// beside a plain loop over a vector of the same pointers asking the same
// switches. The frustum runs in a window on a private X screen with Mesa's
// software renderer; the walks need no window.
#include <GL/glew.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Nuvra/Video/Display.h"
#include "Support/PrivateXServer.h"

namespace {

using nuvra::core::Entity;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::scene::Camera;
using nuvra::scene::Component;
using nuvra::scene::Container;

constexpr int POINTS = 10000;
constexpr int CHILDREN = 10000;

Entity origin() {
    return Entity(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
}

// A 1024 x 768 window seen through a perspective camera, as the world scene
// sets it up.
class CameraWindow {
public:
    CameraWindow() : camera(-0.70711f, 0.70711f, 0.25f, 1.31066f, 1, 2000) {
        nuvra::video::Display& display = Singleton<nuvra::video::Display>::getInstance();
        display.setFullScreen(false);
        display.setMode("1024x768x0");
        camera.setPosition(Vector(0, -300, 400));
        camera.lookAt(Vector(0, 0, 0), Vector(0, 0, 1));
        Camera::setCurrent(&camera);
    }
    ~CameraWindow() {
        Camera::setCurrent(nullptr);
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    // Points spread over the ground in view.
    static std::vector<Vector> groundPoints() {
        std::vector<Vector> points;
        for (int i = 0; i < POINTS; ++i) {
            points.emplace_back(static_cast<float>(i % 100 - 50) * 4, static_cast<float>(i / 100) * 4, 0);
        }
        return points;
    }

private:
    veltrane::test::PrivateXServer screen;
    nuvra::scene::PerspectiveCamera camera;
};

void BM_ViewFrustumUpdateAndProject(benchmark::State& state) {
    CameraWindow window;
    const std::vector<Vector> points = CameraWindow::groundPoints();
    nuvra::scene::ViewFrustum frustum;
    for (auto _ : state) {
        frustum.update();
        for (const Vector& point : points) {
            benchmark::DoNotOptimize(frustum.project(point));
        }
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_ViewFrustumUpdateAndProject);

void BM_GluProject(benchmark::State& state) {
    CameraWindow window;
    const std::vector<Vector> points = CameraWindow::groundPoints();
    std::array<double, 16> modelView{};
    std::array<double, 16> projection{};
    std::array<GLint, 4> viewport{};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    for (auto _ : state) {
        for (const Vector& point : points) {
            std::array<GLdouble, 3> window{};
            gluProject(point.getX(), point.getY(), point.getZ(), modelView.data(), projection.data(),
                       viewport.data(), &window[0], &window[1], &window[2]);
            benchmark::DoNotOptimize(window);
        }
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_GluProject);

class Child : public Component {
public:
    Child() : Component(origin()) { setUpdateEnabled(true); }

    void render() override { ++renders; }
    void update(unsigned int elapsedMilliseconds) override { elapsed += elapsedMilliseconds; }

    long renders = 0;
    unsigned long elapsed = 0;
};

// Children linked into the container, every fourth updated only while visible.
class Children {
public:
    explicit Children(Container& container) : children(CHILDREN) {
        for (int i = 0; i < CHILDREN; ++i) {
            children[i].setUpdatedWhenInvisible(i % 4 != 0);
            container.add(&children[i]);
            pointers.push_back(&children[i]);
        }
    }

    std::vector<Child> children;
    std::vector<Component*> pointers;
};

void BM_ContainerUpdateAndRenderWalk(benchmark::State& state) {
    Container container(origin());
    Children children(container);
    for (auto _ : state) {
        container.update(16);
        container.render();
    }
    benchmark::DoNotOptimize(children.children.back().renders);
    state.SetItemsProcessed(state.iterations() * CHILDREN);
}
BENCHMARK(BM_ContainerUpdateAndRenderWalk);

void BM_VectorUpdateAndRenderLoop(benchmark::State& state) {
    Container container(origin());
    Children children(container);
    for (auto _ : state) {
        for (Component* child : children.pointers) {
            if (child->isUpdateEnabled() && (child->isUpdatedWhenInvisible() || child->isVisible())) {
                child->update(16);
            }
        }
        for (Component* child : children.pointers) {
            if (child->isRenderEnabled() && child->isVisible()) {
                child->render();
            }
        }
    }
    benchmark::DoNotOptimize(children.children.back().renders);
    state.SetItemsProcessed(state.iterations() * CHILDREN);
}
BENCHMARK(BM_VectorUpdateAndRenderLoop);

}  // namespace
