#include "Nuvra/Input/Keyboard.h"

#include "Nuvra/Video/Display.h"

namespace nuvra::input {

// The display is made first, so it outlives the keyboard.
Keyboard::Keyboard() : event(core::Singleton<video::Display>::getInstance().getEvent()) {}

Keyboard::~Keyboard() = default;

}  // namespace nuvra::input
