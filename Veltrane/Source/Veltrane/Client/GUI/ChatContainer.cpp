/*
 * Turns typed lines into queued network messages and keeps the list of people they can go to. A
 * confirmed edit reaches receive, which calls queueMessage; that packs the text with the selected
 * recipient and appends it to outgoingMessages, from which popMessage hands the messages out in
 * the order they were typed. Recipients travel as item names holding the player's identifier as
 * text, "-1" for everybody. updateRecipients has to be called to fill the list, since the
 * constructor leaves it without items.
 */
#include "Veltrane/Client/GUI/ChatContainer.h"

#include <SDL.h>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/Input/Keyboard.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Shared/Core/ChatMessage.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

// Bottom row, left: the newest lines stand right above the input.
constexpr unsigned int LOG_ALIGNMENT = 6;
// A queued message comes from no connection.
constexpr unsigned int NO_CONNECTION = 0xFFFFFFFF;

}  // namespace

// The log takes the space above a bottom row shared by the list and the box. A size of 400 x 200
// gives a log of 400 x 175, the list at (0, 180), 130 wide, and the box at (135, 180), 265 wide.
ChatContainer::ChatContainer(const Vector& position, const Vector& size)
    : Container(position, size),
      logField(std::make_unique<nuvra::gui::TextField>(
          Vector(0, 0), Vector(size.getX(), size.getY() - CONTROL_HEIGHT - GAP))),
      inputBox(std::make_unique<nuvra::gui::TextBox>(
          Vector(RECIPIENT_LIST_WIDTH + GAP, size.getY() - CONTROL_HEIGHT),
          Vector(size.getX() - RECIPIENT_LIST_WIDTH - GAP, CONTROL_HEIGHT), "")),
      recipientList(std::make_unique<nuvra::gui::DropList>(Vector(0, size.getY() - CONTROL_HEIGHT),
                                                           Vector(RECIPIENT_LIST_WIDTH, CONTROL_HEIGHT))) {
    logField->getLabel()->setAlignment(LOG_ALIGNMENT);
    logField->getLabel()->setFont(nuvra::video::Text::DEFAULT_OUTLINE_FONT);
    inputBox->setPattern(shared::core::ChatPattern);
    add(logField.get());
    add(recipientList.get());
    add(inputBox.get());
    recipientList->connect(this);
    inputBox->connect(this);
}

ChatContainer::~ChatContainer() {
    inputBox.reset();
    recipientList.reset();
    logField.reset();
}

bool ChatContainer::handleInput() {
    const nuvra::input::Keyboard& keyboard = Singleton<nuvra::input::Keyboard>::getInstance();
    // While the box edits, its own Return ends the editing and confirms the line.
    if (!inputBox->isEditing() && (keyboard.isPressed(SDLK_RETURN) || keyboard.isPressed(SDLK_KP_ENTER))) {
        // Returns before the children get the input, so the key press that opens the box is not
        // also passed on to it in the same call.
        inputBox->startEditing();
        return true;
    }
    return Container::handleInput();
}

void ChatContainer::receive(const nuvra::core::Message& message) {
    Container::receive(message);
    if (message.is("EditConfirmed") && message.getSender() == inputBox.get()) {
        queueMessage();
    } else if (message.is("Selected") && message.getSender() == recipientList.get()) {
        const int selected = recipientList->getSelectedItem();
        if (selected >= 0) {
            // The item's name is remembered, not its index, because indices shift when
            // updateRecipients rebuilds the list.
            selectedRecipient = recipientList->getItemName(static_cast<unsigned int>(selected));
        }
    }
}

void ChatContainer::setBackgroundAlpha(float value) {
    logField->getScrollBar()->setAlpha(value);
    logField->getBackground()->setAlpha(value);
}

void ChatContainer::setBackgroundShown(bool value) {
    logField->getScrollBar()->setShown(value, true);
    logField->getBackground()->setShown(value, true);
}

// An owner can call this repeatedly until the type is 0, which marks the queue as empty.
nuvra::network::NetworkMessage ChatContainer::popMessage() {
    if (outgoingMessages.empty()) {
        return nuvra::network::NetworkMessage(0, nuvra::core::Packet(), NO_CONNECTION, NO_CONNECTION);
    }
    // Copied before pop_front, which destroys the element that front refers to.
    nuvra::network::NetworkMessage oldest = outgoingMessages.front();
    outgoingMessages.pop_front();
    return oldest;
}

void ChatContainer::queueMessage() {
    if (inputBox->getText().empty()) {
        return;
    }
    shared::core::ChatMessage line;
    const int selected = recipientList->getSelectedItem();
    // With nothing selected, as before the list is first filled, the line goes to everybody.
    const std::string recipient =
        selected >= 0 ? recipientList->getItemName(static_cast<unsigned int>(selected)) : EVERYBODY;
    // The item name becomes the number sent: "3" gives player 3 and "-1" everybody. The field is a
    // signed char, so identifiers must stay within 127.
    line.recipient = static_cast<signed char>(nuvra::core::lexicalCast<int>(recipient, true));
    line.text = inputBox->getText();
    nuvra::core::Packet payload;
    payload << line;
    outgoingMessages.emplace_back(shared::core::MessageType::Chat, payload, GAME_SERVER_CONNECTION,
                                  NO_CONNECTION);
    // Emptied once the line is queued, so that a second call without new typing queues nothing.
    inputBox->setText(nuvra::video::Text(""));
}

void ChatContainer::updateRecipients() {
    recipientList->clear();
    recipientList->addItem(nuvra::video::Text(languageText("lAll")), nuvra::video::Text(), EVERYBODY, "",
                           nuvra::core::Color::White);
    // Everybody is selected by index first; the remembered choice is applied by name only after
    // the players have been added, as its item does not exist before then.
    recipientList->setSelectedItem(0u);
    for (const shared::world::Player* player : Singleton<shared::world::World>::getInstance().getPlayers()) {
        // Empty slots, spectators and computer players get no item.
        if (player == nullptr || player->isSpectator() || player->isComputer()) {
            continue;
        }
        const nuvra::video::Text name(nuvra::video::Text::Segment(
            player->getName(true), player->getColor(empireColorOnly), 0, nuvra::video::Text::NO_FONT));
        // A name is shown as the server spells it: its backslashes are no markup.
        recipientList->addItem(name, nuvra::video::Text(), nuvra::core::toString(player->getID()), "",
                               nuvra::core::Color::White, false);
    }
    // A recipient gone for now is chosen again once back.
    recipientList->setSelectedItem(selectedRecipient);
}

}  // namespace veltrane::client::gui
