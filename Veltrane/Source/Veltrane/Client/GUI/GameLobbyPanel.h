#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/NetworkMessage.h"
#include "Veltrane/Client/GUI/ChatContainer.h"
#include "Veltrane/Client/GUI/MessageReading.h"
#include "Veltrane/Shared/World/Player.h"

namespace veltrane::client::gui {

// Where the players of a joined game meet before it starts: a row for each
// of the world's eight slots (who sits there, with empire, alliance,
// handicap, ready point and rank), the server's name, password and rule set,
// the rules, a chat, Ready and Cancel. The game server holds the lobby's
// state: every choice goes to it at once, and what it broadcasts back is read
// into the world, whose picture the rows show after each refresh. The game's
// administrator may change everything, everybody else only their own row and
// their seat.
//
// The joining panel makes the still hidden lobby the polled component; the
// lobby shows itself once the server has taken the account in, and hands the
// connection to the world screen when the game starts.
class GameLobbyPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 615;
    static constexpr float HEIGHT = 425;
    static constexpr unsigned int SLOT_COUNT = 8;
    // Slots of players and computer players, and alliance numbers.
    static constexpr unsigned int PLAYER_SLOT_COUNT = 6;
    static constexpr float FIRST_ROW_Y = 75;
    static constexpr float ROW_SPACING = 25;

    GameLobbyPanel();
    ~GameLobbyPanel() override;

    // Every row and control drawn again from the world.
    void refresh();
    // Connection 0 closed once what is queued for it is written; the rules
    // and the lobby hidden.
    void leave();
    // Every message of the game server that has come in, then the chat's
    // queued lines to it.
    void communicate() override;
    // The player's actions on the lobby's controls, and its own "Shown".
    void receive(const nuvra::core::Message& message) override;

    ChatContainer* getChatContainer() const { return chatContainer.get(); }
    nuvra::gui::Button* getSlotButton(unsigned int row) const { return slotButtons.at(row).get(); }
    nuvra::gui::DropList* getEmpireList(unsigned int row) const { return empireLists.at(row).get(); }
    nuvra::gui::DropList* getAllianceList(unsigned int row) const { return allianceLists.at(row).get(); }
    nuvra::gui::DropList* getHandicapList(unsigned int row) const { return handicapLists.at(row).get(); }
    nuvra::gui::Image* getReadyPoint(unsigned int row) const { return readyPoints.at(row).get(); }
    nuvra::gui::Image* getRankImage(unsigned int row) const { return rankImages.at(row).get(); }
    nuvra::gui::TextBox* getServerNameBox() const { return serverNameBox.get(); }
    nuvra::gui::TextBox* getServerPasswordBox() const { return serverPasswordBox.get(); }
    nuvra::gui::DropList* getRuleSetList() const { return ruleSetList.get(); }
    nuvra::gui::Button* getRulesButton() const { return rulesButton.get(); }
    nuvra::gui::Button* getReadyButton() const { return readyButton.get(); }
    nuvra::gui::Button* getCancelButton() const { return cancelButton.get(); }

private:
    void createRow(unsigned int row);
    void createRightColumn();

    // The parts of refresh.
    void updateRulesControls();
    void updateReadyButton();
    void updateRowPlayers();
    void updateReadyPoints();
    void updateSlotButtons();
    void updateEmpireLists();
    void updateAllianceLists();
    void updateHandicapLists();
    void updateRanks();

    // The row of a control, -1 when it is none of the rows'.
    template <class Widget>
    static int rowOf(const std::vector<std::unique_ptr<Widget>>& widgets,
                     const nuvra::core::Messenger* sender);
    void handleClick(const nuvra::core::Message& message);
    void handleSelection(const nuvra::core::Message& message);
    void occupySlot(unsigned int row);
    void openSlotMenu(unsigned int row);
    void changeSlotType();
    void changeTeam(unsigned int row);
    void changeHandicap(unsigned int row);
    void changeEmpire(unsigned int row);
    void sendPlayer(const shared::world::Player& player);
    void cancel();

    // The parts of communicate.
    MessageReading handleServerMessage(nuvra::network::NetworkMessage& message);
    void reportAddress();
    void takePlayerID(nuvra::network::NetworkMessage& message);
    void showChat(nuvra::network::NetworkMessage& message);
    void showInfoText(nuvra::network::NetworkMessage& message);
    void showAuthenticated();
    void loseConnection();
    void showDisconnect(nuvra::network::NetworkMessage& message);
    // Whenever the lobby gives up, before or after it was shown.
    void releaseReturnPanel();
    void takeSettings(nuvra::network::NetworkMessage& message);
    void takeRuleSet(nuvra::network::NetworkMessage& message);
    void startGame();
    // While the rules are open they follow the server's.
    void reloadShownRules();
    static void beep();

    std::vector<std::unique_ptr<nuvra::gui::DropList>> allianceLists;
    std::unique_ptr<nuvra::gui::Label> allianceLabel;
    std::unique_ptr<nuvra::gui::Button> cancelButton;
    std::unique_ptr<ChatContainer> chatContainer;
    std::vector<std::unique_ptr<nuvra::gui::DropList>> empireLists;
    std::unique_ptr<nuvra::gui::Label> empireLabel;
    std::vector<std::unique_ptr<nuvra::gui::DropList>> handicapLists;
    std::unique_ptr<nuvra::gui::Label> handicapLabel;
    std::unique_ptr<nuvra::gui::Surface> headerSurface;
    // The player in each slot, for the steps of one refresh only: the
    // server's next message may delete any of them, so the controls' events
    // look their player up in the world when they come.
    std::vector<shared::world::Player*> rowPlayers;
    std::vector<std::unique_ptr<nuvra::gui::Image>> rankImages;
    std::unique_ptr<nuvra::gui::Button> readyButton;
    std::vector<std::unique_ptr<nuvra::gui::Image>> readyPoints;
    std::unique_ptr<nuvra::gui::Button> rulesButton;
    std::unique_ptr<nuvra::gui::DropList> ruleSetList;
    std::unique_ptr<nuvra::gui::Label> rulesLabel;
    std::unique_ptr<nuvra::gui::Label> nameLabel;
    std::unique_ptr<nuvra::gui::TextBox> serverNameBox;
    std::unique_ptr<nuvra::gui::Label> passwordLabel;
    std::unique_ptr<nuvra::gui::TextBox> serverPasswordBox;
    std::vector<std::unique_ptr<nuvra::gui::Button>> slotButtons;
    std::unique_ptr<nuvra::gui::Label> slotLabel;
};

}  // namespace veltrane::client::gui
