#include "Veltrane/Client/Scene/HeightmapBuilder.h"

#include "Nuvra/Video/Renderer.h"
#include "Veltrane/Client/Scene/Ground.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

// A map texel per height-field sample's quarter: 32 texels a territory of 8 samples.
const Vector HEIGHTMAP_CELL_SIZE(32, 32, 0, 1);

}  // namespace

HeightmapBuilder::HeightmapBuilder() : MapBuilder("Heightmap", HEIGHTMAP_CELL_SIZE) {}

void HeightmapBuilder::build() {
    MapBuilder::build();
    colors.clear();
    vertices.clear();
    indices.clear();
    const Heightfield& heightfield = *Singleton<Ground>::getInstance().getHeightfield();
    const float width = heightfield.getSize().getX();
    const float height = heightfield.getSize().getY();
    // One vertex more than samples along each axis, so that the grid of
    // quads covers the map exactly; the last ones read the border samples.
    const float stride = width + 1;
    for (float y = 0; y <= height; ++y) {
        for (float x = 0; x <= width; ++x) {
            const float grey = heightfield.getHeight(Vector(x, y, 0, 1));
            colors.insert(colors.end(), {grey, grey, grey, 1});
            vertices.insert(vertices.end(), {sampleSize.getX() * x, sampleSize.getY() * y});
            if (x < width && y < height) {
                for (const float corner :
                     {stride * y + x, stride * y + x + 1, stride * (y + 1) + x + 1, stride * (y + 1) + x}) {
                    indices.push_back(static_cast<unsigned short>(corner));
                }
            }
        }
    }
}

void HeightmapBuilder::draw() {
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    renderer.clear(GL_COLOR_BUFFER_BIT);
    renderer.setTexturing(false);
    renderer.setColorPointer(colors.data(), 4);
    renderer.setVertexPointer(vertices.data(), 2);
    renderer.drawElements(GL_QUADS, indices.data(), static_cast<unsigned int>(indices.size()));
    renderer.setVertexPointer(nullptr, 3);
    renderer.setColorPointer(nullptr, 4);
    // The colour array leaves the last vertex's grey as the current colour.
    renderer.setColor(nuvra::core::Color::White);
    renderer.setTexturing(true);
}

}  // namespace veltrane::client::scene
