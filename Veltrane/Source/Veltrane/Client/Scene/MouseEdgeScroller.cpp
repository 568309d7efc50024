#include "Veltrane/Client/Scene/MouseEdgeScroller.h"

#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Video/Display.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::input::Mouse;

namespace {

// On one axis: the pointer at an edge scrolls towards that side only, also
// when it came straight from the opposite edge, where leaving that side set
// would cancel the two; off both edges, or without the focus, neither. True
// at an edge.
template <class SetStart, class SetEnd>
bool followEdgesOfAxis(bool focused, float pointer, float extent, SetStart setStart, SetEnd setEnd) {
    const bool atStart = focused && pointer <= MouseEdgeScroller::edgeReach;
    const bool atEnd = focused && !atStart && pointer >= extent - 1 - MouseEdgeScroller::edgeReach;
    setStart(atStart);
    setEnd(atEnd);
    return atStart || atEnd;
}

}  // namespace

bool MouseEdgeScroller::handleInput() {
    const Mouse& mouse = Singleton<Mouse>::getInstance();
    if (!mouse.isMoved() || !isListening()) {
        return false;
    }
    const bool focused = Mouse::hasFocus();
    const nuvra::core::Vector& pointer = mouse.getPosition();
    const nuvra::core::Vector& window = Singleton<nuvra::video::Display>::getInstance().getResolution();
    ScrollState& state = *scrollState;
    const bool horizontal = followEdgesOfAxis(
        focused, pointer.getX(), window.getX(), [&](bool on) { state.setLeft(on); },
        [&](bool on) { state.setRight(on); });
    const bool vertical = followEdgesOfAxis(
        focused, pointer.getY(), window.getY(), [&](bool on) { state.setUp(on); },
        [&](bool on) { state.setDown(on); });
    state.setScroller(horizontal || vertical ? this : nullptr);
    return false;
}

}  // namespace veltrane::client::scene
