/*
 * Draws the pointer from two pictures of equal size laid over each other, so that the tip can be
 * tinted by itself while the body keeps its look.
 */
#include "Veltrane/Client/GUI/Cursor.h"

#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

const Vector ORIGIN(0, 0, 0, 1);
const Vector IMAGE_SIZE(Cursor::SIZE, Cursor::SIZE, 0, 1);
const nuvra::core::Color NEUTRAL(0.75f, 0.75f, 0.75f, 1);

}  // namespace

Cursor::Cursor()
    : Container(ORIGIN, DEFAULT_SIZE),
      body(std::make_unique<nuvra::gui::Image>(ORIGIN, IMAGE_SIZE, "tCursorBody")),
      tip(std::make_unique<nuvra::gui::Image>(ORIGIN, IMAGE_SIZE, "tCursorTip")) {
    add(body.get());
    add(tip.get());
}

// The images are taken out of the container while they still exist; the unique pointers free them
// after this body has run.
Cursor::~Cursor() {
    remove(tip.get());
    remove(body.get());
}

void Cursor::updateColor() {
    const shared::world::Player* player =
        nuvra::core::Singleton<shared::world::World>::getInstance().getLocalPlayer();
    // The null test stands before isSpectator(), and the colour below is read from the player only
    // when this is true. A spectator gets the neutral grey even during a game.
    const bool playing = nuvra::core::Singleton<WorldScreen>::getInstance().isShown() && player != nullptr &&
                         !player->isSpectator();
    tip->setColor(playing ? player->getColor(false) : NEUTRAL);
}

}  // namespace veltrane::client::gui
