/*
 * Builds a game in its first turn with two players and a loaded world scene, then offers helpers
 * that pick territories, add events and draw. The order in SetUp matters: the audio driver is
 * chosen before the mixer is made, the slots are opened before players join, and the players join
 * in turn 0. The helpers reach the world, the culling and the scene through singletons, so they
 * see whatever a test has changed there.
 */
#include "SceneEffectsFixture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;

namespace {

constexpr int LOCAL_PLAYER = 0;

}  // namespace

void SceneEffectsFixture::SetUp() {
    // Set before the mixer is first asked for below, because OpenAL Soft reads the variable when
    // it starts up.
    setenv("ALSOFT_DRIVERS", "null", 1);
    TerrainFixture::SetUp();
    installSplashPictures();
    // The slots 0 to 7 are opened before the two createPlayer calls that take places in the game.
    for (unsigned int slot = 0; slot < 8; ++slot) {
        world().setSlot(slot, World::OPEN);
    }
    // Players who join a running game only watch it.
    world().setTurn(0);
    local = world().createPlayer(LOCAL_PLAYER, "Sky Owl", -1);
    other = world().createPlayer(1, "Heron", -1);
    world().setLocalPlayerID(LOCAL_PLAYER);
    Singleton<nuvra::audio::Mixer>::getInstance();
    loadScene();
    lookAt(middle());
    // The first turn, whose events the explosions play.
    world().setTurn(1);
}

const nuvra::audio::Mixer::Playbacks& SceneEffectsFixture::sounds() {
    return Singleton<nuvra::audio::Mixer>::getInstance().getSounds();
}

Vector SceneEffectsFixture::middle() { return Vector(4.5f, 5, 0); }

Territory* SceneEffectsFixture::landInView() {
    // Tried in this order, so the result is the first grid place that is both land, which means a
    // terrain other than 0, and in view of the culling.
    for (const Vector& grid : {Vector(4, 5), Vector(5, 5), Vector(4, 4), Vector(5, 4), Vector(3, 5)}) {
        Territory* territory = world().getTerritoryAt(Vector(grid.getX(), grid.getY(), 0, 1));
        if (territory->getTerrain() != 0 &&
            Singleton<CullCalculator>::getInstance().isVisible(territory->getID())) {
            return territory;
        }
    }
    // Marks the test as failed but still returns a territory, so the caller has a pointer to go on
    // with instead of null.
    ADD_FAILURE() << "no land in the middle of the view";
    return world().getTerritories().front();
}

Territory* SceneEffectsFixture::territoryOutOfView() {
    for (Territory* territory : world().getTerritories()) {
        // Depends on where the camera looks at the time of the call; after another lookAt the
        // answer can differ.
        if (!Singleton<CullCalculator>::getInstance().isVisible(territory->getID())) {
            return territory;
        }
    }
    ADD_FAILURE() << "every territory in view";
    return world().getTerritories().front();
}

shared::world::WorldEvent& SceneEffectsFixture::addEvent(int type, Territory* territory,
                                                         unsigned int troopers, unsigned int tanks,
                                                         unsigned int bombers) {
    World& current = world();
    current.getEvents().emplace_back(type, current.getPlayer(LOCAL_PLAYER), territory);
    // Refers to the event inside the world's own list, so a test can go on changing it there after
    // this returns.
    shared::world::WorldEvent& event = current.getEvents().back();
    // Keyed by the local player's number, so the losses count as that player's own; the other
    // player gets no entry here.
    event.getCasualties()[LOCAL_PLAYER] = {troopers, tanks, bombers};
    return event;
}

void SceneEffectsFixture::receiveEvents() {
    // The packet is written from the point of view of player 0 and then read into the same world,
    // so one world plays both server and client.
    nuvra::core::Packet events = world().getSerializer().serializeEvents(LOCAL_PLAYER);
    world().getSerializer().deserializeEvents(events);
}

veltrane::test::ScreenImage SceneEffectsFixture::drawScene() {
    // The clear colour is GL state that keeps its last value, so it is set to black on each call.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Singleton<WorldScene>::getInstance().render();
    return readPixels();
}

}  // namespace veltrane::client::scene
