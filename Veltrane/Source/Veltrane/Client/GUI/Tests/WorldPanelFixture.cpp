/*
 * Sets up the world screen that panel tests share and gives them territories to work on and a
 * pointer to steer. SetUp() builds a small world with two players and a spectator before it shows
 * the screen, so that the first passes already find a complete world. The pointer helpers build on
 * pointAt(), and each event is dispatched before the next is delivered.
 */
#include "WorldPanelFixture.h"

#include <gtest/gtest.h>

#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::client::gui::test {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::World;

std::vector<std::string> HeardMessages::take() {
    std::vector<std::string> taken;
    // The swap empties the list, so the next call returns only names heard since this one.
    taken.swap(names);
    return taken;
}

void WorldPanelFixture::SetUp() {
    ClientGUIFixture::SetUp();
    World& generated = world();
    generated.setSize(4);
    generated.setSlot(0, World::OPEN);
    generated.setSlot(1, World::OPEN);
    generated.setSlot(2, World::SPECTATOR);
    owl = generated.createPlayer(0, "Sky Owl", 0);
    heron = generated.createPlayer(3, "Heron", 1);
    gull = generated.createPlayer(5, "Gull", 2);
    generated.setLocalPlayerID(0);
    // A fixed seed keeps the generated map the same from run to run.
    generated.createWorldFromSeed(4242);
    ASSERT_TRUE(gull->isSpectator());
    showMenus();
    // A fatal failure inside showMenus() returns only from there, so it is checked before the
    // screen is used.
    ASSERT_FALSE(HasFatalFailure());
    setMenusAside();
    WorldScreen& screen = worldScreen();
    screen.setShown(true, true);
    screen.setAlpha(1);
    screen.setSceneActive(true);
    root->dispatchMessages();
    passes(3, 100);
}

// The first match in the world's order, or null when no inner settlement has a city name.
shared::world::Territory* WorldPanelFixture::settlement() const {
    for (shared::world::Territory* territory : world().getTerritories()) {
        if (territory->getSettlement() != 0 && !territory->isEdge() && territory->getCityNameIndex() >= 0) {
            return territory;
        }
    }
    return nullptr;
}

shared::world::Territory* WorldPanelFixture::plainTerritory() const {
    for (shared::world::Territory* territory : world().getTerritories()) {
        if (territory->getSettlement() == 0 && !territory->isEdge() && territory->getTerrain() != 0) {
            return territory;
        }
    }
    return nullptr;
}

void WorldPanelFixture::pointAt(float x, float y) {
    // Tests give virtual coordinates, while mouse events carry window pixels: at a scale of 2, x =
    // 640 becomes 320. Fractions are cut off.
    const Vector& scale = display().getVirtualScale();
    deliver(nuvra::gui::test::GUIFixture::motion(static_cast<int>(x / scale.getX()),
                                                 static_cast<int>(y / scale.getY())));
    root->dispatchMessages();
}

void WorldPanelFixture::pressAt(float x, float y) {
    // The pointer moves first, so that the press meets the component at this place.
    pointAt(x, y);
    deliver(nuvra::gui::test::GUIFixture::button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    root->dispatchMessages();
}

void WorldPanelFixture::releaseAt(float x, float y) {
    pointAt(x, y);
    deliver(nuvra::gui::test::GUIFixture::button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    root->dispatchMessages();
}

}  // namespace veltrane::client::gui::test
