#pragma once

#include <memory>
#include <set>
#include <string>

#include "Nuvra/GUI/Panel.h"
#include "Veltrane/Client/GUI/LocalServerStart.h"
#include "Veltrane/Shared/Core/GameListing.h"

namespace nuvra::core {
class Packet;
}  // namespace nuvra::core

namespace nuvra::gui {
class AnimatedImage;
class Button;
class Label;
class Table;
class TextBox;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The multiplayer hub after the log-in: the master server's list of running
// games, sorted and described in hints, with the news and the profile beside
// it. A listed game is joined, or a game is created on the client's own
// server, which the master server then lists, and joined; either way the
// join request goes out and the game lobby takes over. Cancel aborts a join
// or a creation, or leaves multiplayer. The master server's messages are
// taken only while nothing is under way.
class GameBrowserPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 390;
    static constexpr float HEIGHT = 375;

    enum STATE : unsigned int {
        IDLE = 0,
        START_SERVER = 1,
        WAIT_FOR_SERVER = 2,
        CONNECTING = 3,
        JOINING = 4
    };

    // Hidden and transparent until the log-in shows it; always updated, so
    // that a start goes on while it is hidden.
    GameBrowserPanel();
    ~GameBrowserPanel() override;

    // Fading, then one step of joining or creating.
    void update(unsigned int elapsedMilliseconds) override;
    // The master server's messages, then one of the game server's.
    void communicate() override;
    // The buttons, the table, the name field and its own "Shown" and "Hidden".
    void receive(const nuvra::core::Message& message) override;

    STATE getState() const { return state; }
    nuvra::gui::Label* getAvailableGamesLabel() const { return availableGamesLabel.get(); }
    nuvra::gui::Button* getCancelButton() const { return cancelButton.get(); }
    nuvra::gui::Button* getCreateButton() const { return createButton.get(); }
    nuvra::gui::Label* getStatusLabel() const { return statusLabel.get(); }
    nuvra::gui::Button* getJoinButton() const { return joinButton.get(); }
    nuvra::gui::AnimatedImage* getLoadingImage() const { return loadingImage.get(); }
    nuvra::gui::TextBox* getNameTextBox() const { return nameTextBox.get(); }
    nuvra::gui::TextBox* getPasswordTextBox() const { return passwordTextBox.get(); }
    nuvra::gui::Button* getRefreshButton() const { return refreshButton.get(); }
    nuvra::gui::Table* getGameTable() const { return gameTable.get(); }

private:
    using GameListings = std::multiset<shared::core::GameListing, shared::core::GameListingOrder>;

    void requestGameList();
    void communicateMasterServer();
    void communicateGameServer();
    void readGameListings(nuvra::core::Packet& packet);
    void updateGameTable();
    // Selects the first row named like the name field, or none.
    void selectGame();
    void showSidePanels();
    void handleClick(const nuvra::core::Message& message);
    void handleSelected();
    void handleHidden();
    void startJoining();
    void startCreating();
    // The wait overlay with its text over the browser, whose buttons wait too.
    void startRoad(const std::string& waitTextKey, STATE firstStep);
    // Leaves multiplayer when nothing is under way, else aborts it.
    void cancel();
    void connectToSelectedGame();
    void waitForServer(unsigned int elapsedMilliseconds);
    // Starting a road: no other may start until it ends.
    void setRoadButtonsActive(bool value);
    // Hides the browser, whose "Hidden" ends what was under way, and shows the message box.
    void showError(const std::string& titleKey, const std::string& textKey, nuvra::gui::Component* next);

    std::unique_ptr<nuvra::gui::Label> availableGamesLabel;
    std::unique_ptr<nuvra::gui::Button> cancelButton;
    std::unique_ptr<nuvra::gui::Button> createButton;
    LocalServerStart serverStart;
    std::unique_ptr<nuvra::gui::Label> statusLabel;
    std::unique_ptr<nuvra::gui::Button> joinButton;
    std::unique_ptr<nuvra::gui::AnimatedImage> loadingImage;
    std::unique_ptr<nuvra::gui::Label> nameLabel;
    std::unique_ptr<nuvra::gui::TextBox> nameTextBox;
    std::unique_ptr<nuvra::gui::Label> passwordLabel;
    std::unique_ptr<nuvra::gui::TextBox> passwordTextBox;
    std::unique_ptr<nuvra::gui::Button> refreshButton;
    GameListings gameListings;
    std::unique_ptr<nuvra::gui::Table> gameTable;
    STATE state = IDLE;
    // A join connects once: a connection already made or being made is never dropped for another.
    bool connectionStarted = false;
};

}  // namespace veltrane::client::gui
