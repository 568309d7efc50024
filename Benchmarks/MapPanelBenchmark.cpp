// links: VeltraneClientGUI VeltraneTestSupport
// The map panel's own step of every frame: the outline of the ground the
// camera sees made again from the world scene's frustum (four corner rays met
// with the ground through intersectRayPlane, put on the map and kept inside
// it), alone and then drawn as its line loop, in the benchmark's private
// window at 1024 x 768 with Mesa's software renderer, the camera over the
// generated 18 x 18 world's centre. Beside them a plain loop over the same
// four rays, kept in arrays, that meets them with the same plane and puts
// them on the map the same way. The drawn step waits for the driver to finish
// the line each time, so that its rasterization is counted.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/CentredView.h"
#include "Support/Comparisons.h"
#include "Veltrane/Client/GUI/MapPanel.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::client::gui::MapPanel;

// The panel with its frame step in reach.
class TimedMapPanel : public MapPanel {
public:
    using MapPanel::renderOutline;
    using MapPanel::updateOutline;
};

// The centred view, the language table, textures and fonts the panel reads,
// the root, and in it the panel in the window's bottom-right corner.
class MapPanelWindow {
public:
    MapPanelWindow() {
        Singleton<nuvra::core::StringManager>::getInstance().setFromFile(
            veltrane::test::sourcePath("Data/Languages/English.lng"), nullptr);
        Singleton<nuvra::video::TextureManager>::getInstance().addDirectory(
            veltrane::test::sourcePath("Data/Textures/"));
        Singleton<nuvra::video::FontManager>::getInstance().addDirectory(
            veltrane::test::sourcePath("Data/Fonts/"));
        root = std::make_unique<nuvra::gui::GUI>(nuvra::gui::GUI::INPUT | nuvra::gui::GUI::RENDER);
        panel = std::make_unique<TimedMapPanel>();
        root->add(panel.get());
        panel->setPosition(Vector(1024 - MapPanel::WIDTH, 768 - MapPanel::HEIGHT));
        root->dispatchMessages();
    }
    ~MapPanelWindow() {
        panel.reset();
        root.reset();
    }
    MapPanelWindow(const MapPanelWindow&) = delete;
    MapPanelWindow& operator=(const MapPanelWindow&) = delete;

    veltrane::benchmarks::CentredView view;
    std::unique_ptr<nuvra::gui::GUI> root;
    std::unique_ptr<TimedMapPanel> panel;
};

void BM_MapPanelOutlineUpdate(benchmark::State& state) {
    MapPanelWindow window;
    for (auto _ : state) {
        window.panel->updateOutline();
        benchmark::DoNotOptimize(window.panel->getOutlineVertices().data());
    }
}
BENCHMARK(BM_MapPanelOutlineUpdate);

void BM_MapPanelOutlineFrame(benchmark::State& state) {
    MapPanelWindow window;
    for (auto _ : state) {
        window.panel->updateOutline();
        window.panel->renderOutline();
        glFinish();
    }
}
BENCHMARK(BM_MapPanelOutlineFrame)->Unit(benchmark::kMicrosecond);

struct PlainMapRay {
    std::array<float, 3> origin;
    std::array<float, 3> direction;
};

void BM_PlainFourRayPlaneIntersections(benchmark::State& state) {
    veltrane::benchmarks::CentredView view;
    const std::vector<Vector>& corners = view.getFrustum().getCorners();
    std::array<PlainMapRay, 4> rays{};
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const Vector direction = corners[i + 4] - corners[i];
        rays[i] = {{corners[i].getX(), corners[i].getY(), corners[i].getZ()},
                   {direction.getX(), direction.getY(), direction.getZ()}};
    }
    const Vector worldSize = view.world.world.getWorldSize();
    std::array<float, 2> size = {worldSize.getX(), worldSize.getY()};
    // The ground: a point and its normal.
    std::array<float, 6> plane = {0, 0, 0, 0, 0, 1};
    std::array<float, 8> outline{};
    for (auto _ : state) {
        // Read anew each time, as the panel reads the frustum and the world.
        benchmark::DoNotOptimize(rays);
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(plane);
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const std::array<float, 3>& o = rays[i].origin;
            const std::array<float, 3>& d = rays[i].direction;
            const float t =
                (plane[3] * (plane[0] - o[0]) + plane[4] * (plane[1] - o[1]) + plane[5] * (plane[2] - o[2])) /
                (plane[3] * d[0] + plane[4] * d[1] + plane[5] * d[2]);
            const float x =
                std::clamp((o[0] + d[0] * t) * MapPanel::MAP_WIDTH / size[0], 0.0f, MapPanel::MAP_WIDTH);
            const float y =
                std::clamp((o[1] + d[1] * t) * MapPanel::MAP_HEIGHT / size[1], 0.0f, MapPanel::MAP_HEIGHT);
            outline[2 * i] = x;
            outline[2 * i + 1] = MapPanel::MAP_HEIGHT - y;
        }
        benchmark::DoNotOptimize(outline.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFourRayPlaneIntersections);

// The plain loop's throughput over the panel's, so that the drawn step, some
// ten thousand times slower, still prints digits: how many times the bare
// arithmetic the panel's step costs.
const veltrane::benchmarks::Ratio outlineUpdate("Plain four ray-plane hits / map outline update",
                                                "BM_PlainFourRayPlaneIntersections",
                                                "BM_MapPanelOutlineUpdate", 0);
const veltrane::benchmarks::Ratio outlineFrame("Plain four ray-plane hits / map outline update and draw",
                                               "BM_PlainFourRayPlaneIntersections", "BM_MapPanelOutlineFrame",
                                               0);

}  // namespace
