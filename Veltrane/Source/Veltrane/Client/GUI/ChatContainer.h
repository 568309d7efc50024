#pragma once

#include <list>
#include <memory>
#include <string>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/GUI/TextField.h"
#include "Nuvra/Network/NetworkMessage.h"

namespace veltrane::client::gui {

// A chat: the log of received lines, the recipient list and the box a line is
// typed into. Return opens the box and Return again queues the typed line as
// a chat message for the game server; the owner takes the queued messages
// and sends them, and writes the lines it receives into the log itself.
class ChatContainer : public nuvra::gui::Container {
public:
    static constexpr float RECIPIENT_LIST_WIDTH = 130;
    static constexpr float CONTROL_HEIGHT = 20;
    static constexpr float GAP = 5;
    // The recipient item of a line to everybody.
    static inline const std::string EVERYBODY = "-1";

    ChatContainer(const nuvra::core::Vector& position, const nuvra::core::Vector& size);
    ~ChatContainer() override;

    // Return or keypad Enter opens the box; while it edits, the root hands
    // the box the key, which confirms the line.
    bool handleInput() override;
    // The player's choice of recipient, kept across rebuilds of the list, and
    // the confirmed line, which is queued.
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::TextField* getLogField() const { return logField.get(); }
    nuvra::gui::TextBox* getInputBox() const { return inputBox.get(); }
    nuvra::gui::DropList* getRecipientList() const { return recipientList.get(); }

    // The oldest queued chat message; a message of type 0 when none is queued.
    nuvra::network::NetworkMessage popMessage();
    // The typed line as a chat message to the chosen recipient; an empty line queues nothing.
    void queueMessage();
    // Everybody, then every human player who plays, from the world's players.
    void updateRecipients();
    // Recipients in their empire colours only, not as the local player's allies and enemies.
    void setEmpireColorOnly(bool value) { empireColorOnly = value; }
    // The log's background and scroll bar.
    void setBackgroundAlpha(float value);
    void setBackgroundShown(bool value);

private:
    std::unique_ptr<nuvra::gui::TextField> logField;
    std::unique_ptr<nuvra::gui::TextBox> inputBox;
    bool empireColorOnly = false;
    std::list<nuvra::network::NetworkMessage> outgoingMessages;
    std::unique_ptr<nuvra::gui::DropList> recipientList;
    std::string selectedRecipient = EVERYBODY;
};

}  // namespace veltrane::client::gui
