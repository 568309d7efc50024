/*
 * Keeps a container as large as the root by listening to it. A "Resized" passes through receive to
 * setSize, which calls layout only for a size that differs.
 */
#include "Nuvra/GUI/Screen.h"

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Video/Display.h"

namespace nuvra::gui {

using core::Vector;

Screen::Screen()
    : Container(Vector(0, 0, 0, 1), core::Singleton<video::Display>::getInstance().getVirtualResolution()) {
    setPropagatesBringToFront(false);
    setAlpha(1);
    getGUI().connect(this);
}

void Screen::setSize(const Vector& value) {
    // Compared before the base call stores the new size.
    const bool changed = !(value == getSize());
    Container::setSize(value);
    if (changed) {
        layout();
    }
}

void Screen::layout() {}

void Screen::receive(const core::Message& message) {
    Container::receive(message);
    if (message.is("Resized") && message.getSender() == &getGUI()) {
        setSize(getGUI().getSize());
    }
}

}  // namespace nuvra::gui
