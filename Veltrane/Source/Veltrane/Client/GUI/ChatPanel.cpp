/*
 * Puts a chat container inside a titled panel and ties it to the running game. The two background
 * setters pass each change on to the panel, its title and the container, so the three stay alike.
 * Recipients come from the container for a player and are built here for a spectator. Messages
 * from the input box arrive in receive(), which switches the camera's keyboard scrolling.
 */
#include "Veltrane/Client/GUI/ChatPanel.h"

#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

// Below the title bar, with a margin all round.
const Vector CONTAINER_POSITION(10, 30);
// The container ends 10 units inside the right and bottom edges: 400 - 20 = 380 wide from x 10
// reaches 390, and 210 - 40 = 170 high from y 30 reaches 200.
const Vector CONTAINER_MARGINS(20, 40);

}  // namespace

ChatPanel::ChatPanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lChat")) {
    // Made before the rest, because getInputBox() and both background setters go through this
    // pointer.
    chatContainer =
        std::make_unique<ChatContainer>(CONTAINER_POSITION, Vector(WIDTH, HEIGHT) - CONTAINER_MARGINS);
    add(chatContainer.get());
    getInputBox()->connect(this);
    setBackgroundShown(false);
    setBackgroundAlpha(0);
}

ChatPanel::~ChatPanel() { chatContainer.reset(); }

void ChatPanel::updateRecipients() {
    nuvra::gui::DropList& recipients = *getRecipientList();
    // Cleared before the player is looked up, so old names do not stay in the list when there is
    // no local player.
    recipients.clear();
    const shared::world::Player* local = WorldScreen::getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    if (!local->isSpectator()) {
        chatContainer->updateRecipients();
        return;
    }
    // Whom a spectator's line reaches is the game server's to decide.
    const shared::world::World& world = nuvra::core::Singleton<shared::world::World>::getInstance();
    const bool everybody = world.getPublicSpectatorChat() || world.isGameOver();
    // The item carries EVERYBODY under either label; the label alone changes with the reach of the
    // line.
    recipients.addItem(nuvra::video::Text(languageText(everybody ? "lAll" : "lSpectators")),
                       nuvra::video::Text(), ChatContainer::EVERYBODY, "", nuvra::core::Color::White);
    recipients.setSelectedItem(0u);
}

void ChatPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.getSender() != getInputBox()) {
        return;
    }
    scene::ScrollManager& scrolling = nuvra::core::Singleton<scene::ScrollManager>::getInstance();
    if (message.is("EditStarted")) {
        scrolling.setKeyboardScrollingEnabled(false);
    } else if (message.is("EditEnded")) {
        scrolling.setKeyboardScrollingEnabled(true);
    }
}

void ChatPanel::setBackgroundShown(bool value) {
    Panel::setBackgroundShown(value);
    setTitleShown(value);
    chatContainer->setBackgroundShown(value);
}

void ChatPanel::setBackgroundAlpha(float value) {
    Panel::setBackgroundAlpha(value);
    setTitleAlpha(value);
    chatContainer->setBackgroundAlpha(value);
}

}  // namespace veltrane::client::gui
