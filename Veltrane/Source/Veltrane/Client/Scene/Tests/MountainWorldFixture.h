#pragma once

#include <SDL.h>

#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Support/TemporaryDirectory.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::client::scene {

// The window over a 10 x 10 world of mountains whose tile is all 255: the
// terrain's surface is flat at its top, z 72. The pointer's ray is cast
// through the display's own mouse.
class MountainWorldFixture : public nuvra::video::test::WindowTest {
protected:
    static constexpr unsigned int MOUNTAIN_TERRAIN = 2;
    // Where the terrain's surface lies.
    static constexpr float MOUNTAIN_TOP = 72;

    void SetUp() override;

    static shared::world::Territory* territoryAt(float column, float row);
    static void hover(shared::world::Territory* territory);
    // Puts the display's mouse at that point of the window, through SDL's queue.
    void pointAt(int x, int y);
    // A press of the button there, through SDL's queue.
    void pressAt(int x, int y, int button);
    // A key pressed, through SDL's queue.
    void pressKey(SDLKey key);

    veltrane::test::TemporaryDirectory tiles;

private:
    // Makes the event the display's current one, as the mouse reads it.
    void takeEvent(SDL_Event& event);
};

}  // namespace veltrane::client::scene
