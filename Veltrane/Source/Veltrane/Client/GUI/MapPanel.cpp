/*
 * Draws a square for each settled territory and the outline of the visible ground over a map
 * field, and turns presses, drags and the wheel on that field into scrolling and zooming. The
 * squares are rebuilt only when refresh is called, while the outline is computed anew at each
 * rendering. World y grows upwards and map y downwards, so each conversion between them turns y
 * around. The dragging flag links the press in receive with handleInput, which follows the pointer
 * until the release, and with letGo, which can end the drag early.
 */
#include "Veltrane/Client/GUI/MapPanel.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Nuvra/Video/Renderer.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Client/Scene/ZoomManager.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

const Vector MAP_FIELD_POSITION(10, 35);
// The map fills the panel below the title, 10 pixels from the other edges.
const Vector MAP_FIELD_MARGINS(20, 45);
// Side of a city's square and of a large city's.
constexpr float CITY_POINT_SIDE = 6;
constexpr float LARGE_CITY_POINT_SIDE = 10;
// Four corners of two values.
constexpr std::size_t OUTLINE_VALUES = 8;

shared::world::World& mapWorld() { return Singleton<shared::world::World>::getInstance(); }

}  // namespace

MapPanel::MapPanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lMap")) {
    // Clearing a vector keeps its capacity, so refilling the eight values at each rendering needs
    // no new memory.
    outlineVertices.reserve(OUTLINE_VALUES);
    mapField = std::make_unique<nuvra::gui::Field>(MAP_FIELD_POSITION, getSize() - MAP_FIELD_MARGINS);
    add(mapField.get());
    mapField->connect(this);
    // Over the field and taking no input, so presses and the wheel on a square reach the field.
    pointContainer = std::make_unique<nuvra::gui::Container>(mapField->getPosition(), mapField->getSize());
    add(pointContainer.get());
    pointContainer->setEnabled(false);
}

// The container goes before the images, since it was given plain pointers to them.
MapPanel::~MapPanel() {
    pointContainer.reset();
    mapField.reset();
    pointImages.clear();
}

void MapPanel::refresh() {
    // The container has to forget the images before they are destroyed, or it would be left with
    // dangling pointers.
    pointContainer->removeAll();
    pointImages.clear();
    shared::world::World& world = mapWorld();
    const Vector worldSize = world.getWorldSize();
    for (const shared::world::Territory* territory : world.getTerritories()) {
        const unsigned int settlement = territory->getSettlement();
        // A territory without a settlement gets no square.
        if (settlement == 0) {
            continue;
        }
        const Vector worldPosition = world.getWorldPosition(territory->getPosition());
        // Scales the world position to the map and rounds to whole pixels. In a world of 200 by
        // 100, a city at (50, 25) lies a quarter of the map's width from the left and three
        // quarters of its height from the top.
        const Vector mapPoint(std::round(worldPosition.getX() / worldSize.getX() * MAP_WIDTH),
                              std::round(MAP_HEIGHT - worldPosition.getY() / worldSize.getY() * MAP_HEIGHT));
        // Settlement 1 gives a side of 6, each higher value a side of 10.
        const float side = settlement == 1 ? CITY_POINT_SIDE : LARGE_CITY_POINT_SIDE;
        const Vector size(side, side);
        // Half the size is taken off to centre the square: a city at map point (100, 80) with side
        // 6 starts at (97, 77).
        auto point = std::make_unique<nuvra::gui::Image>(mapPoint - size / 2, size, "tPoint");
        const shared::world::Player* owner = territory->getOwner();
        point->setColor(owner == nullptr ? nuvra::core::Color::White : owner->getColor(false));
        pointContainer->add(point.get());
        // The vector is the owner. Moving the unique_ptr does not move the image, so the pointer
        // given to the container stays valid.
        pointImages.push_back(std::move(point));
    }
}

// The outline comes last so that it lies over the field and the squares.
void MapPanel::render() {
    Panel::render();
    updateOutline();
    renderOutline();
}

// Follows the four edges of the view frustum down to the ground and stores where they meet it, in
// map coordinates.
void MapPanel::updateOutline() {
    const std::vector<Vector>& corners =
        Singleton<scene::WorldScene>::getInstance().getViewFrustum()->getCorners();
    const Vector worldSize = mapWorld().getWorldSize();
    const Vector groundPoint(0, 0, 0);
    const Vector groundNormal(0, 0, 1);
    outlineVertices.clear();
    // Corners 0 to 3 are the starts of the edges and 4 to 7 their ends in the same order, so the
    // frustum must supply eight.
    for (std::size_t corner = 0; corner < 4; ++corner) {
        const Vector& origin = corners[corner];
        // Not normalised, as the intersection is used as a multiple of this vector. From z = 10 to
        // z = -30 the direction's z is -40, and the factor 0.25 leads to z = 0.
        const Vector direction = corners[corner + 4] - origin;
        const Vector ground =
            origin + direction * nuvra::core::intersectRayPlane(origin, direction, groundPoint, groundNormal);
        // A view reaching past the world's edge is cut off at the border of the map: an x of -5
        // becomes 0.
        const float x = std::clamp(ground.getX() * MAP_WIDTH / worldSize.getX(), 0.0f, MAP_WIDTH);
        const float y = std::clamp(ground.getY() * MAP_HEIGHT / worldSize.getY(), 0.0f, MAP_HEIGHT);
        outlineVertices.push_back(x);
        outlineVertices.push_back(MAP_HEIGHT - y);
    }
}

void MapPanel::renderOutline() {
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    // In the colour the widgets leave behind them: white.
    renderer.setTexturing(false);
    renderer.setLineSmoothing(true);
    // Two values for each corner, eight in all, which makes the four points drawn below. The loop
    // mode joins the last to the first.
    renderer.setVertexPointer(outlineVertices.data(), 2);
    renderer.pushMatrix();
    // The vertices are relative to the field's upper left corner; this moves them to its place on
    // the screen.
    renderer.translate(mapField->getAbsolutePosition());
    renderer.drawArrays(GL_LINE_LOOP, static_cast<unsigned int>(outlineVertices.size() / 2));
    renderer.popMatrix();
    // Puts back the state changed above, so that later drawing does not find two-value vertices or
    // texturing switched off.
    renderer.setVertexPointer(nullptr, 3);
    renderer.setLineSmoothing(false);
    renderer.setTexturing(true);
}

void MapPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.getSender() != mapField.get()) {
        return;
    }
    if (message.is("Pressed")) {
        dragging = true;
        // The root makes the panel let go at the left release, whatever takes it.
        holdPointer(true);
        // A press without any movement already moves the view.
        scrollToPointer();
    } else if (message.is("WheelDownPressed")) {
        Singleton<scene::ZoomManager>::getInstance().getZoomState().zoomOut();
    } else if (message.is("WheelUpPressed")) {
        Singleton<scene::ZoomManager>::getInstance().getZoomState().zoomIn();
    }
}

// During a drag all input is taken here, even with the pointer outside the field, and nothing
// reaches the widgets.
bool MapPanel::handleInput() {
    if (!dragging) {
        return Panel::handleInput();
    }
    const nuvra::input::Mouse& mouse = Singleton<nuvra::input::Mouse>::getInstance();
    // The release is tested first, so a movement in the same pass no longer scrolls.
    if (mouse.isReleased(SDL_BUTTON_LEFT)) {
        dragging = false;
        holdPointer(false);
    } else if (mouse.isMoved()) {
        scrollToPointer();
    }
    return true;
}

// The hold can end without handleInput seeing the release; a flag left set would make the view go
// on following the pointer.
void MapPanel::letGo() {
    dragging = false;
    Panel::letGo();
}

void MapPanel::scrollToPointer() {
    // Not held to the map: the scrolling keeps the view inside the world.
    const Vector onMap =
        Singleton<nuvra::input::Mouse>::getInstance().getPosition() - mapField->getAbsolutePosition();
    const Vector worldSize = mapWorld().getWorldSize();
    // The reverse of the conversion in refresh: the map's top edge gives the world's full height
    // and the bottom edge 0. A pointer left of the field gives a negative x.
    const Vector target(onMap.getX() / MAP_WIDTH * worldSize.getX(),
                        (MAP_HEIGHT - onMap.getY()) / MAP_HEIGHT * worldSize.getY(), 0, 1);
    Singleton<scene::ScrollManager>::getInstance().scrollTo(target);
}

}  // namespace veltrane::client::gui
