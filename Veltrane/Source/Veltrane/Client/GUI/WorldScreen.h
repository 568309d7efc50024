#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/GUI/Screen.h"
#include "Veltrane/Client/GUI/ChatPanel.h"
#include "Veltrane/Client/GUI/SettingsPanel.h"

namespace veltrane::client::gui {

// The screen of a running game, behind the menu screen and the curtain. So
// far it holds the chat, whose log also takes the client's notices, and its
// own settings panel without the "Player" tab.
class WorldScreen : public nuvra::gui::Screen, public nuvra::core::Singleton<WorldScreen> {
public:
    // Hidden and transparent until the curtain shows it.
    WorldScreen();
    ~WorldScreen() override;

    ChatPanel* getChatPanel() const { return chatPanel.get(); }
    SettingsPanel* getSettingsPanel() const { return settingsPanel.get(); }

    // Rebuilds the actors' models, the movement lines and the panels once
    // they exist, after their colours changed.
    void refresh();
    // Rebuilds the operations panel's hint once there is one, after the
    // detail of hints changed.
    void updateOperationsHint();
    // How often each was asked for, for their callers to check.
    unsigned int getRefreshCount() const { return refreshCount; }
    unsigned int getOperationsHintUpdateCount() const { return operationsHintUpdateCount; }

private:
    std::unique_ptr<ChatPanel> chatPanel;
    std::unique_ptr<SettingsPanel> settingsPanel;
    unsigned int refreshCount = 0;
    unsigned int operationsHintUpdateCount = 0;
};

}  // namespace veltrane::client::gui
