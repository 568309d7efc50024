#pragma once

#include <memory>

#include "Nuvra/GUI/Panel.h"
#include "Veltrane/Client/GUI/ChatContainer.h"

namespace veltrane::client::gui {

// The world screen's chat: a chat container whose log also takes the
// client's notices. It starts bare, its lines, recipient list and box
// standing over the world; the chat button frames it. Its recipients are
// those of the running game, which differ for a spectator.
class ChatPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 400;
    static constexpr float HEIGHT = 210;

    ChatPanel();
    ~ChatPanel() override;

    nuvra::gui::TextBox* getInputBox() const { return chatContainer->getInputBox(); }
    nuvra::gui::TextField* getLogField() const { return chatContainer->getLogField(); }
    nuvra::gui::DropList* getRecipientList() const { return chatContainer->getRecipientList(); }
    nuvra::network::NetworkMessage popMessage() { return chatContainer->popMessage(); }

    // Nobody without a local player; everybody and the human players for a
    // player; for a spectator the one choice his lines have, everybody, named
    // as whom they reach.
    void updateRecipients();

    // While its box is edited the keys type: the camera's keyboard
    // scrolling is off until the edit ends.
    void receive(const nuvra::core::Message& message) override;

    // The panel's frame and title together with the log's background and scroll bar.
    void setBackgroundShown(bool value) override;
    void setBackgroundAlpha(float value) override;

private:
    std::unique_ptr<ChatContainer> chatContainer;
};

}  // namespace veltrane::client::gui
