// links: NuvraVideo VeltraneTestSupport
// Making a mesh of 60,000 vertices with normals and one texture-coordinate
// set (copying the arrays, bounds, tangents, the buffer's allocation and
// block uploads, then deleting it), beside one glBufferData of the same bytes
// into a new buffer, which is the least any upload of that mesh costs.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "Nuvra/Video/Mesh.h"
#include "Support/PrivateWindow.h"

namespace {

using nuvra::video::Mesh;

constexpr int VERTICES = 60000;
// Positions, normals, one set and the tangents bump mapping adds.
constexpr int FLOATS_PER_VERTEX = 3 + 3 + 2 + 4;

struct Terrain {
    Terrain() {
        // Rows of right triangles a unit across, so no texture area is 0.
        for (int triangle = 0; triangle < VERTICES / 3; ++triangle) {
            const auto x = static_cast<float>(triangle % 200);
            const auto y = static_cast<float>(triangle / 200);
            const float corners[] = {x, y, x + 1, y, x, y + 1};
            for (int corner = 0; corner < 3; ++corner) {
                const float cornerX = corners[2 * corner];
                const float cornerY = corners[2 * corner + 1];
                vertices.insert(vertices.end(), {cornerX, cornerY, 0});
                normals.insert(normals.end(), {0, 0, 1});
                coordinates.insert(coordinates.end(), {cornerX / 200, cornerY / 100});
            }
        }
    }
    std::vector<float> vertices, normals, coordinates;
};

const Terrain TERRAIN;

void BM_MeshConstruction(benchmark::State& state) {
    veltrane::benchmarks::PrivateWindow window;
    for (auto _ : state) {
        Mesh mesh("mshTerrain", GL_TRIANGLES, TERRAIN.vertices, TERRAIN.coordinates, TERRAIN.normals);
        benchmark::DoNotOptimize(mesh.getBuffer());
    }
    state.SetBytesProcessed(state.iterations() * VERTICES * FLOATS_PER_VERTEX * sizeof(float));
}
BENCHMARK(BM_MeshConstruction)->Unit(benchmark::kMillisecond);

void BM_OneBufferUpload(benchmark::State& state) {
    veltrane::benchmarks::PrivateWindow window;
    const std::vector<float> bytes(static_cast<std::size_t>(VERTICES) * FLOATS_PER_VERTEX, 0.5f);
    for (auto _ : state) {
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size() * sizeof(float)), bytes.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(state.iterations() * VERTICES * FLOATS_PER_VERTEX * sizeof(float));
}
BENCHMARK(BM_OneBufferUpload)->Unit(benchmark::kMillisecond);

}  // namespace
