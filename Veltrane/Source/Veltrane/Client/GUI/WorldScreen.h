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

private:
    std::unique_ptr<ChatPanel> chatPanel;
    std::unique_ptr<SettingsPanel> settingsPanel;
};

}  // namespace veltrane::client::gui
