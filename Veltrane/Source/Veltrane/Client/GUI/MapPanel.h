#pragma once

#include <memory>
#include <vector>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Field;
class Image;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The world screen's minimap: a framed map of the world, north up, with a
// square for every settlement in the colour of its holder (white while nobody
// holds it) and a white outline of the ground the camera sees. A press on the
// map centres the view there, and the view follows the pointer until the left
// button goes up, wherever it is; the wheel over the map steps the zoom. The
// settlements are those of the last refresh; the outline follows the camera
// every frame.
class MapPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 220;
    static constexpr float HEIGHT = 210;
    // The map's own size, in pixels.
    static constexpr float MAP_WIDTH = 200;
    static constexpr float MAP_HEIGHT = 165;

    MapPanel();
    ~MapPanel() override;

    // While a drag lasts every event is the panel's.
    bool handleInput() override;
    // The outline over the map, drawn after the children.
    void render() override;
    void receive(const nuvra::core::Message& message) override;
    // Ends a drag, as the root makes it do on every left release.
    void letGo() override;

    // The settlements' squares made again from the world.
    void refresh();

    nuvra::gui::Field* getMapField() const { return mapField.get(); }
    const std::vector<std::unique_ptr<nuvra::gui::Image>>& getPointImages() const { return pointImages; }
    // The four corners of the outline as (x, y) pairs on the map, as last drawn.
    const std::vector<float>& getOutlineVertices() const { return outlineVertices; }
    bool isDraggingMap() const { return dragging; }

protected:
    // What render adds to the panel's drawing every frame, in its order:
    // reachable from a subclass so that the step can be timed alone.
    void updateOutline();
    void renderOutline();

private:
    void scrollToPointer();

    bool dragging = false;
    std::vector<float> outlineVertices;
    std::unique_ptr<nuvra::gui::Container> pointContainer;
    std::vector<std::unique_ptr<nuvra::gui::Image>> pointImages;
    std::unique_ptr<nuvra::gui::Field> mapField;
};

}  // namespace veltrane::client::gui
