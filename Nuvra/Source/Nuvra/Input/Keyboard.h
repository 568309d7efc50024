#pragma once

#include <SDL.h>

#include "Nuvra/Core/Singleton.h"

namespace nuvra::input {

// Answers for the display's current event. Key codes and modifier bits are
// SDL's own; a held key repeats as further key-down events.
class Keyboard : public core::Singleton<Keyboard> {
public:
    Keyboard();
    ~Keyboard() override;

    SDLKey getKey() const { return event->key.keysym.sym; }
    SDLMod getModifiers() const { return event->key.keysym.mod; }
    // The typed character; 0 for a key that types none.
    Uint16 getCharacter() const { return event->key.keysym.unicode; }
    bool isKeyEvent() const { return isPressed() || isReleased(); }
    // The key of the current event, whatever its type.
    bool isKey(SDLKey key) const { return getKey() == key; }
    bool isPressed() const { return event->type == SDL_KEYDOWN; }
    bool isPressed(SDLKey key) const { return isPressed() && isKey(key); }
    bool isReleased() const { return event->type == SDL_KEYUP; }
    bool isReleased(SDLKey key) const { return isReleased() && isKey(key); }

private:
    SDL_Event* event;
};

}  // namespace nuvra::input
