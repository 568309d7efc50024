// links: NuvraVideo VeltraneTestSupport
// Loading a model file whose one part has 30,000 face corners (with as many
// positions, texture coordinates and normals), which parses every entry,
// expands the faces and builds the part's mesh, beside reading the same file's
// entries with the configuration reader alone, the least any load of it costs.
#include <benchmark/benchmark.h>

#include <string>

#include "Nuvra/Core/ConfigReader.h"
#include "Nuvra/Video/Model.h"
#include "Support/PrivateWindow.h"
#include "Support/TemporaryDirectory.h"

namespace {

constexpr int CORNERS = 30000;

std::string number(int value) { return std::to_string(value % 1000) + "." + std::to_string(value % 7); }

// Corner i uses position, texture coordinate and normal i.
const std::string& modelFile() {
    static const veltrane::test::TemporaryDirectory folder;
    static const std::string path = [] {
        std::string contents = "[Origins]\nHull = 1 2 3 0 0 0 1 0 0 0\n[Hull]\n";
        for (int corner = 0; corner < CORNERS; ++corner) {
            const std::string index = std::to_string(corner);
            contents += "Vertex" + index + " = " + number(corner) + " " + number(corner + 1) + " " +
                        number(corner + 2) + "\n";
            contents += "TextureCoordinate" + index + " = 0." + std::to_string(corner % 10) + " 0.5\n";
            contents += "Normal" + index + " = 0 0 1\n";
        }
        for (int corner = 0; corner < CORNERS; corner += 3) {
            std::string face = "Face" + std::to_string(corner / 3) + " =";
            for (int offset = 0; offset < 3; ++offset) {
                const std::string index = std::to_string(corner + offset);
                face += " " + index + "/" + index + "/" + index;
            }
            contents += face + "\n";
        }
        folder.writeFile("Hull.mdl", contents);
        return folder / "Hull.mdl";
    }();
    return path;
}

void BM_ModelLoad(benchmark::State& state) {
    veltrane::benchmarks::PrivateWindow window;
    for (auto _ : state) {
        nuvra::video::Model model("mdlHull", modelFile());
        benchmark::DoNotOptimize(model.getMeshes().size());
    }
    state.SetItemsProcessed(state.iterations() * CORNERS);
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

void BM_ConfigReaderAlone(benchmark::State& state) {
    for (auto _ : state) {
        nuvra::core::ConfigReader reader(modelFile());
        std::string key, value, section, name, index;
        std::size_t entries = 0;
        while (reader.isGood()) {
            reader.getNextEntry(key, value, section, name, index);
            ++entries;
        }
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * CORNERS);
}
BENCHMARK(BM_ConfigReaderAlone)->Unit(benchmark::kMillisecond);

}  // namespace
