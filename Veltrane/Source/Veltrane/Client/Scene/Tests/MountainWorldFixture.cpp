/*
 * Sets up a flat world of mountains and feeds it mouse and key input by way of SDL's event queue.
 * SetUp supplies the tile, makes the grid and builds the ground. The input helpers each fill one
 * event and hand it to takeEvent, which queues it, makes it the display's current event and lets
 * the mouse read it.
 */
#include "MountainWorldFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Nuvra/Input/Mouse.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using shared::world::Territory;
using shared::world::World;

void MountainWorldFixture::SetUp() {
    WindowTest::SetUp();
    // The tile must be in the directory, and the directory known to the manager, before the ground
    // is built from it.
    tiles.writeFile("Ground0.hfd", std::string(256, static_cast<char>(255)));
    Singleton<HeightfieldManager>::getInstance().addDirectory(tiles.getPath() + "/");
    World& world = Singleton<World>::getInstance();
    world.setSize(0);
    world.resolveSettings();
    world.createGrid();
    // The terrain can be set only once createGrid has made the territories, and must be set before
    // the ground is built on it.
    for (Territory* territory : world.getTerritories()) {
        territory->setTerrain(MOUNTAIN_TERRAIN);
    }
    Singleton<Ground>::getInstance().build();
}

Territory* MountainWorldFixture::territoryAt(float column, float row) {
    return Singleton<World>::getInstance().getTerritoryAt(nuvra::core::Vector(column, row, 0, 1));
}

void MountainWorldFixture::hover(Territory* territory) {
    Singleton<SelectionManager>::getInstance().setHoveredTerritory(territory);
}

void MountainWorldFixture::pointAt(int x, int y) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // SDL's field is 16 bits wide and unsigned, so a negative coordinate would wrap: -1 becomes
    // 65535.
    motion.motion.x = static_cast<Uint16>(x);
    motion.motion.y = static_cast<Uint16>(y);
    takeEvent(motion);
}

void MountainWorldFixture::pressAt(int x, int y, int button) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = static_cast<Uint8>(button);
    press.button.state = SDL_PRESSED;
    press.button.x = static_cast<Uint16>(x);
    press.button.y = static_cast<Uint16>(y);
    takeEvent(press);
}

void MountainWorldFixture::pressKey(SDLKey key) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = key;
    takeEvent(press);
}

void MountainWorldFixture::takeEvent(SDL_Event& event) {
    // A failed ASSERT leaves only this function, so the calling test is marked as failed but runs
    // on.
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
    display().pumpEvents();
    ASSERT_TRUE(display().nextEvent());
    Singleton<nuvra::input::Mouse>::getInstance().update();
}

}  // namespace veltrane::client::scene
