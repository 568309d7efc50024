#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/GUI/Delegate.h"
#include "Nuvra/GUI/Screen.h"
#include "Nuvra/Network/NetworkMessage.h"
#include "Veltrane/Client/GUI/ChatPanel.h"
#include "Veltrane/Client/GUI/SettingsPanel.h"

namespace veltrane::client::gui {

// The screen of a running game, behind the menu screen and the curtain: the
// world scene at the bottom, drawn first, then the chat, whose log also takes
// the client's notices, and its own settings panel without the "Player" tab.
// So far it reads only the new world that a game's start brings, and enters
// it; the world scene loads it whenever the screen is shown.
class WorldScreen : public nuvra::gui::Screen, public nuvra::core::Singleton<WorldScreen> {
public:
    // Hidden and transparent until the curtain shows it, the world scene
    // frozen until the world is entered.
    WorldScreen();
    ~WorldScreen() override;

    // The game server's messages of the new world: the seed, the players and
    // the territories go into the world; Authenticated, while the menus are
    // shown, enters the world. Any other message is dropped.
    void communicate() override;
    // Its own "Shown" loads the world scene for the current world and keeps
    // the scene updated until its own "Hidden"; the root's "Shown" while the
    // screen is shown draws the scene's maps again and fits its camera; the
    // root's "Quit" leaves the game.
    void receive(const nuvra::core::Message& message) override;

    // Freezes the world view (false) or lets it run (true).
    void setSceneActive(bool active);

    ChatPanel* getChatPanel() const { return chatPanel.get(); }
    SettingsPanel* getSettingsPanel() const { return settingsPanel.get(); }
    const nuvra::gui::Delegate* getSceneDelegate() const { return sceneDelegate.get(); }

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
    // True when the pass reads no further message.
    bool handleServerMessage(nuvra::network::NetworkMessage& message);
    // The world's batch has arrived: the curtain goes from the menus to the world.
    void enterWorld();
    // The scene loads the current world and fits its camera and light to the window.
    void showScene();
    void fitScene();
    // Says so to the game server and closes the connection, when there is one.
    void leaveGame();

    std::unique_ptr<nuvra::gui::Delegate> sceneDelegate;
    std::unique_ptr<ChatPanel> chatPanel;
    std::unique_ptr<SettingsPanel> settingsPanel;
    unsigned int refreshCount = 0;
    unsigned int operationsHintUpdateCount = 0;
};

}  // namespace veltrane::client::gui
