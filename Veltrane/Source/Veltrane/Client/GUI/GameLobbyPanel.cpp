/*
 * Builds the lobby's controls once and from then on keeps them in step with the world: refresh
 * copies players, slots and accounts into eight rows, where row number and slot number are the
 * same. Input comes back through receive, which sorts messages by name and then by the address of
 * the sending control. A player's choice is first written into the world, since the serializer
 * reads it from there, and then sent over the game server connection. Ready, the rule set, the
 * server's name and its password are sent without touching the world here. Leaving closes that
 * same connection and hides both the rules and the lobby.
 */
#include "Veltrane/Client/GUI/GameLobbyPanel.h"

#include <SDL.h>

#include <initializer_list>
#include <string>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/GUI/ContextMenu.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/PeerText.h"
#include "Veltrane/Client/GUI/PlayerChoiceItems.h"
#include "Veltrane/Client/GUI/ProfileStatistics.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::toString;
using nuvra::core::Vector;
using nuvra::gui::Button;
using nuvra::gui::DropList;
using nuvra::gui::Image;
using nuvra::gui::Label;
using nuvra::video::Text;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

constexpr unsigned int MIDDLE_LEFT = 3;

// The heading strip; the rows below it, the chat below them.
const Vector HEADER_POSITION(10, 35);
// The chat takes its width from this as well, so the two stay flush.
const Vector HEADER_SIZE(405, 30);
// Counted from the top of the heading strip, not of the panel: 35 + 240 puts the chat at 275. The
// eighth row starts at 75 + 7 * 25 = 250 and is 20 high, so 5 remain between them. Another row or
// a wider row spacing needs a larger offset.
constexpr float CHAT_OFFSET = 240;
constexpr float CHAT_HEIGHT = 110;
// The columns of a row.
constexpr float READY_POINT_X = 12;
// Each column starts where the one before it ends, mostly with a gap of 5: the button covers 25 to
// 175, the lists 180 to 250, 255 to 325 and 330 to 400, the rank 400 to 415, which is also the
// right end of the heading strip.
constexpr float SLOT_BUTTON_X = 25;
constexpr float EMPIRE_X = 180;
constexpr float ALLIANCE_X = 255;
constexpr float HANDICAP_X = 330;
constexpr float RANK_X = 400;
const Vector READY_POINT_SIZE(10, 10);
const Vector SLOT_BUTTON_SIZE(150, 20);
const Vector CHOICE_SIZE(70, 20);
const Vector EMPIRE_IMAGE_SIZE(42, 10);
const Vector RANK_SIZE(15, 15);
// The right-hand column, this far from the panel's right edge.
constexpr float COLUMN_INSET = 190;
// With the inset of 190 the column runs from 425 to 605 in a panel 615 wide, leaving a margin of
// 10.
const Vector COLUMN_CONTROL_SIZE(180, 20);
// Needs a text lRuleSetN and a hint lRuleSetNHint for every N below it.
constexpr unsigned int RULE_SETS = 4;
// The bottom-right corners of Ready and Cancel, from the panel's.
const Vector READY_INSET(255, 30);
// Taken from the panel's size of 615 by 425, the two insets give the positions (360, 395) for
// Ready and (485, 395) for Cancel.
const Vector CANCEL_INSET(130, 30);

World& world() { return Singleton<World>::getInstance(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }
nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }

Text plain(const std::string& key) { return Text(languageText(key)); }

std::unique_ptr<Label> makeLabel(const Vector& position, const std::string& key, const Vector& size,
                                 unsigned int alignment) {
    return std::make_unique<Label>(position, plain(key), size, alignment);
}

// Without a local player the answer is no, so the administrator's controls stay locked until the
// world has one.
bool isAdministrator() {
    const Player* local = world().getLocalPlayer();
    return local != nullptr && local->isAdministrator();
}

// The player the world seats in the slot now, or null.
Player* playerInSlot(unsigned int slot) {
    // Asks the world afresh instead of reading rowPlayers, because events arrive between
    // refreshes, when those pointers may be stale. The sign is tested before the cast, which would
    // turn a negative ID into a huge one.
    const int id = world().getPlayerIDBySlot(slot);
    return id < 0 ? nullptr : world().getPlayer(static_cast<unsigned int>(id));
}

// Spectator and closed rows show no empire, alliance, handicap or ready point.
bool isPlayingSlot(unsigned int slot) {
    // Judges the slot's type alone: an open slot with nobody in it counts as playing too, so the
    // row updates test for a missing player as well.
    const unsigned int type = world().getSlot(slot);
    return type != World::SPECTATOR && type != World::CLOSED;
}

// The one way out to the server for the lobby's controls, on the same connection that leave
// closes.
void sendToGameServer(unsigned short type, const nuvra::core::Packet& packet) {
    client().sendMessage(type, packet, GAME_SERVER_CONNECTION);
}

}  // namespace

// Creates every control in a neutral state without looking up any player; what depends on the
// players or on the administrator's role is filled in by refresh. The row pointers start as eight
// nulls, so they can be indexed before the first refresh.
GameLobbyPanel::GameLobbyPanel()
    : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lGameLobby")), rowPlayers(SLOT_COUNT, nullptr) {
    headerSurface = std::make_unique<nuvra::gui::Surface>(HEADER_POSITION, HEADER_SIZE, "tSurface", Color::White);
    add(headerSurface.get());
    slotLabel = makeLabel(Vector(30, 35), "lSlot", Vector(140, 30), MIDDLE_LEFT);
    empireLabel = makeLabel(Vector(EMPIRE_X, 35), "lEmpire", Vector(70, 30), Label::CENTRED);
    allianceLabel = makeLabel(Vector(ALLIANCE_X, 35), "lAlliance", Vector(70, 30), Label::CENTRED);
    handicapLabel = makeLabel(Vector(HANDICAP_X, 35), "lHandicap", Vector(70, 30), Label::CENTRED);
    for (Label* heading : {slotLabel.get(), empireLabel.get(), allianceLabel.get(), handicapLabel.get()}) {
        add(heading);
    }
    // createRow appends to the vectors, so the rows must be made in ascending order for an index
    // to equal its slot.
    for (unsigned int row = 0; row < SLOT_COUNT; ++row) {
        createRow(row);
    }
    chatContainer = std::make_unique<ChatContainer>(
        Vector(HEADER_POSITION.getX(), HEADER_POSITION.getY() + CHAT_OFFSET), Vector(HEADER_SIZE.getX(), CHAT_HEIGHT));
    chatContainer->setEmpireColorOnly(true);
    add(chatContainer.get());
    createRightColumn();
    // The context menu belongs to the GUI, not to the lobby. Its selections reach receive like
    // those of the lobby's own controls, and handleSelection knows them by the menu's address.
    getGUI().getContextMenu().connect(this);
}

void GameLobbyPanel::createRow(unsigned int row) {
    // Row 0 lies at 75, row 3 at 75 + 3 * 25 = 150.
    const float y = FIRST_ROW_Y + ROW_SPACING * static_cast<float>(row);
    auto readyPoint = std::make_unique<Image>(Vector(READY_POINT_X, y), READY_POINT_SIZE, "tPoint");
    auto slotButton = std::make_unique<Button>(Vector(SLOT_BUTTON_X, y), Text(), SLOT_BUTTON_SIZE);
    slotButton->getLabel()->setAlignment(MIDDLE_LEFT);
    auto empires = std::make_unique<DropList>(Vector(EMPIRE_X, y), CHOICE_SIZE);
    empires->setImagesShown(true);
    empires->setImageSize(EMPIRE_IMAGE_SIZE);
    empires->setHint(plain("lEmpireLobbyHint"), true);
    auto alliances = std::make_unique<DropList>(Vector(ALLIANCE_X, y), CHOICE_SIZE);
    // "None" must come first: it takes index 0 and alliance n takes index n, so index and team
    // number are interchangeable in updateAllianceLists and changeTeam.
    alliances->addItem(plain("lNone"), Text(), "", "", Color::White);
    for (unsigned int team = 1; team <= PLAYER_SLOT_COUNT; ++team) {
        alliances->addItem(Text(toString(team)), Text(), "", "", Color::White);
    }
    auto handicaps = std::make_unique<DropList>(Vector(HANDICAP_X, y), CHOICE_SIZE);
    // Here too the index of an item is used directly as the player's handicap.
    PlayerChoiceItems::addHandicaps(*handicaps);
    handicaps->setHint(plain("lHandicapHint"), true);
    auto rank = std::make_unique<Image>(Vector(RANK_X, y), RANK_SIZE, "tRank0");
    // All but the slot button start hidden, as a row without a player shows nothing else.
    for (nuvra::gui::Component* shownLater :
         std::initializer_list<nuvra::gui::Component*>{readyPoint.get(), empires.get(), alliances.get(),
                                                       handicaps.get(), rank.get()}) {
        shownLater->setShown(false, false);
    }
    // The panel is handed plain pointers while the row keeps ownership. Moving the unique_ptrs
    // into the vectors below leaves the controls at their addresses, so these pointers and the
    // senders compared in rowOf stay valid.
    for (nuvra::gui::Component* part : std::initializer_list<nuvra::gui::Component*>{
             readyPoint.get(), slotButton.get(), empires.get(), alliances.get(), handicaps.get(), rank.get()}) {
        add(part);
    }
    // The ready point and the rank only display something, so nothing is listened for from them.
    for (nuvra::core::Messenger* control :
         std::initializer_list<nuvra::core::Messenger*>{slotButton.get(), empires.get(), alliances.get(),
                                                        handicaps.get()}) {
        control->connect(this);
    }
    readyPoints.push_back(std::move(readyPoint));
    slotButtons.push_back(std::move(slotButton));
    empireLists.push_back(std::move(empires));
    allianceLists.push_back(std::move(alliances));
    handicapLists.push_back(std::move(handicaps));
    rankImages.push_back(std::move(rank));
}

void GameLobbyPanel::createRightColumn() {
    const float x = WIDTH - COLUMN_INSET;
    nameLabel = makeLabel(Vector(x, 35), "lName", COLUMN_CONTROL_SIZE, MIDDLE_LEFT);
    serverNameBox = std::make_unique<nuvra::gui::TextBox>(Vector(x, 55), COLUMN_CONTROL_SIZE, "");
    serverNameBox->setPattern(shared::core::ServerNamePattern);
    serverNameBox->setReplacement(nuvra::core::SpacesPattern, " ");
    passwordLabel = makeLabel(Vector(x, 80), "lPassword", COLUMN_CONTROL_SIZE, MIDDLE_LEFT);
    serverPasswordBox = std::make_unique<nuvra::gui::TextBox>(Vector(x, 100), COLUMN_CONTROL_SIZE, "");
    serverPasswordBox->setPattern(shared::core::ServerPasswordPattern);
    serverPasswordBox->setPasswordMode(true);
    rulesLabel = makeLabel(Vector(x, 125), "lRules", COLUMN_CONTROL_SIZE, MIDDLE_LEFT);
    ruleSetList = std::make_unique<DropList>(Vector(x, 145), COLUMN_CONTROL_SIZE);
    // The index is the rule set's number, which handleSelection sends as it is; the order of the
    // items is therefore part of what the server is told.
    for (unsigned int ruleSet = 0; ruleSet < RULE_SETS; ++ruleSet) {
        const std::string key = "lRuleSet" + toString(ruleSet);
        ruleSetList->addItem(plain(key), plain(key + "Hint"), "", "", Color::White);
    }
    // Left without a caption because that depends on the role; updateRulesControls sets it.
    rulesButton = std::make_unique<Button>(Vector(x, 170), Text(), COLUMN_CONTROL_SIZE);
    rulesButton->addShortcut(SDLK_r);
    readyButton = std::make_unique<Button>(getSize() - READY_INSET, plain("lReady"));
    cancelButton = std::make_unique<Button>(getSize() - CANCEL_INSET, plain("lCancel"));
    cancelButton->addShortcut(SDLK_ESCAPE);
    for (nuvra::gui::Component* control : std::initializer_list<nuvra::gui::Component*>{
             nameLabel.get(), serverNameBox.get(), passwordLabel.get(), serverPasswordBox.get(), rulesLabel.get(),
             ruleSetList.get(), rulesButton.get(), readyButton.get(), cancelButton.get()}) {
        add(control);
    }
    for (nuvra::core::Messenger* control : std::initializer_list<nuvra::core::Messenger*>{
             serverNameBox.get(), serverPasswordBox.get(), ruleSetList.get(), rulesButton.get(), readyButton.get(),
             cancelButton.get()}) {
        control->connect(this);
    }
}

// Releases the controls in the reverse order of their creation, the rows column by column, while
// the Panel base they were added to still exists. Left to the members' order of declaration, the
// sequence would be a different one. A new control belongs at the matching place here.
GameLobbyPanel::~GameLobbyPanel() {
    cancelButton.reset();
    readyButton.reset();
    rulesButton.reset();
    ruleSetList.reset();
    rulesLabel.reset();
    serverPasswordBox.reset();
    passwordLabel.reset();
    serverNameBox.reset();
    nameLabel.reset();
    chatContainer.reset();
    rankImages.clear();
    handicapLists.clear();
    allianceLists.clear();
    empireLists.clear();
    slotButtons.clear();
    readyPoints.clear();
    handicapLabel.reset();
    allianceLabel.reset();
    empireLabel.reset();
    slotLabel.reset();
    headerSurface.reset();
}

void GameLobbyPanel::refresh() {
    updateRulesControls();
    updateReadyButton();
    // Has to precede all the row updates below, which read rowPlayers. The two steps above ask the
    // world directly and don't depend on it.
    updateRowPlayers();
    updateReadyPoints();
    updateSlotButtons();
    updateEmpireLists();
    updateAllianceLists();
    updateHandicapLists();
    updateRanks();
    chatContainer->updateRecipients();
}

void GameLobbyPanel::updateRulesControls() {
    // Only the right to edit is set here. The boxes' contents and the selected rule set are left
    // alone, so a refresh doesn't write over a name being typed.
    const bool administrator = isAdministrator();
    serverNameBox->setActive(administrator);
    serverPasswordBox->setActive(administrator);
    ruleSetList->setActive(administrator);
    // The button itself is not locked for anyone: the others may open the rules too, and the
    // caption tells them that they can only look.
    rulesButton->setCaption(languageText(administrator ? "lCustomize" : "lView"));
}

void GameLobbyPanel::updateReadyButton() {
    // Switched on first because just one branch below switches it off; otherwise the button would
    // stay locked after the last human player had gone.
    readyButton->setActive(true);
    const Player* local = world().getLocalPlayer();
    // A missing local player is treated like one who isn't ready yet.
    if (local == nullptr || !local->isReady()) {
        readyButton->setCaption(languageText("lReady"));
    } else if (!local->isSpectator()) {
        readyButton->setCaption(languageText("lUnready"));
    } else if (world().getHumanPlayerCount() > 0) {
        // A spectator's readiness counts only while nobody plays; the players' decides.
        readyButton->setCaption(languageText("lUnready"));
        // For example, a ready spectator with two humans playing sees a locked "Unready"; once
        // both are gone, the next refresh offers an active "Ready" again.
        readyButton->setActive(false);
    } else {
        readyButton->setCaption(languageText("lReady"));
    }
}

void GameLobbyPanel::updateRowPlayers() {
    // Every entry is emptied first, so that no pointer to a player deleted since the last refresh
    // survives in a slot nobody has taken over.
    rowPlayers.assign(SLOT_COUNT, nullptr);
    for (Player* player : world().getPlayers()) {
        // Players without a slot, or with one beyond the eight rows, get no row. The test for a
        // negative slot has to come before the cast. Should two players name the same slot, the
        // later one in the list is shown.
        if (player != nullptr && player->getSlot() >= 0 && static_cast<unsigned int>(player->getSlot()) < SLOT_COUNT) {
            rowPlayers[static_cast<unsigned int>(player->getSlot())] = player;
        }
    }
}

void GameLobbyPanel::updateReadyPoints() {
    for (unsigned int row = 0; row < SLOT_COUNT; ++row) {
        const Player* player = rowPlayers[row];
        Image& point = *readyPoints[row];
        if (player == nullptr || !isPlayingSlot(row)) {
            point.setShown(false, true);
            continue;
        }
        // Works on a copy, so halving the opacity of a player who isn't ready leaves the player's
        // own colour unchanged.
        Color color = player->getColor(true);
        if (!player->isReady()) {
            color.setA(color.getA() / 2);
        }
        point.setColor(color);
        point.setShown(true, true);
    }
}

void GameLobbyPanel::updateSlotButtons() {
    const bool administrator = isAdministrator();
    for (unsigned int row = 0; row < SLOT_COUNT; ++row) {
        const Player* player = rowPlayers[row];
        const unsigned int type = world().getSlot(row);
        Button& button = *slotButtons[row];
        // A taken or closed slot can't be occupied, so its hint offers the administrator the
        // change of type and everybody else nothing. An empty slot that isn't closed gives the
        // administrator both hints, one below the other.
        if (player != nullptr || type == World::CLOSED) {
            button.setHint(administrator ? plain("lChangeSlot") : Text(), true);
        } else if (administrator) {
            button.setHint(Text(languageText("lChangeSlot") + "\\n" + languageText("lOccupySlot")), true);
        } else {
            button.setHint(plain("lOccupySlot"), true);
        }
        Label& caption = *button.getLabel();
        // The base colour follows the slot's type; the name of somebody in a playing slot brings
        // the player's colour in its own segment further down.
        caption.setColor(type == World::OPEN || type == World::COMPUTER ? Color::White : Player::SpectatorColor);
        // Names are shown as typed: a player's backslashes are no markup.
        if (player == nullptr) {
            // An empty slot shows the name of its type, under the same keys as the entries of
            // openSlotMenu.
            caption.setText(peerText("lSlotType" + toString(type)), false);
        } else if (isPlayingSlot(row)) {
            caption.setText(Text(Text::Segment(player->getName(true), player->getColor(true), 0, Text::NO_FONT)),
                            false);
        } else {
            caption.setText(Text(player->getName(true)), false);
        }
    }
}

void GameLobbyPanel::updateEmpireLists() {
    const bool administrator = isAdministrator();
    const Player* local = world().getLocalPlayer();
    for (unsigned int row = 0; row < SLOT_COUNT; ++row) {
        const Player* player = rowPlayers[row];
        DropList& list = *empireLists[row];
        if (player == nullptr || !isPlayingSlot(row)) {
            list.setShown(false, true);
            continue;
        }
        // Filled anew at each refresh, because the empires on offer change whenever somebody else
        // picks or frees one.
        list.clear();
        if (administrator || player == local) {
            for (unsigned int empire = 0; empire < PlayerChoiceItems::EMPIRES; ++empire) {
                // The player's present empire is listed whatever the world says about its
                // availability; without it the list would lack the very item to be selected below.
                if (empire == player->getEmpire() || world().isEmpireAvailable(empire)) {
                    PlayerChoiceItems::addEmpire(list, empire, Player::getEmpireColor(empire));
                }
            }
            list.setActive(true);
        } else {
            // The others see a locked list holding just the empire in use.
            PlayerChoiceItems::addEmpire(list, player->getEmpire(), player->getColor(true));
            list.setActive(false);
        }
        // Selected by name, which is the empire's number as text, since the gaps left by taken
        // empires shift the indexes: with only 0, 2 and 5 listed, empire 2 is item 1.
        list.setSelectedItem(toString(player->getEmpire()));
        list.setShown(true, true);
    }
}

void GameLobbyPanel::updateAllianceLists() {
    const bool administrator = isAdministrator();
    const Player* local = world().getLocalPlayer();
    for (unsigned int row = 0; row < SLOT_COUNT; ++row) {
        const Player* player = rowPlayers[row];
        DropList& list = *allianceLists[row];
        if (player == nullptr || !isPlayingSlot(row)) {
            list.setShown(false, true);
            continue;
        }
        // The items never change after createRow, so the team number serves as the index.
        list.setSelectedItem(player->getTeam());
        list.setActive(administrator || player == local);
        list.setShown(true, true);
    }
}

void GameLobbyPanel::updateHandicapLists() {
    const bool administrator = isAdministrator();
    const Player* local = world().getLocalPlayer();
    for (unsigned int row = 0; row < SLOT_COUNT; ++row) {
        const Player* player = rowPlayers[row];
        DropList& list = *handicapLists[row];
        if (player == nullptr || !isPlayingSlot(row)) {
            list.setShown(false, true);
            continue;
        }
        // As with the alliances, the list is fixed and the handicap is its own index.
        list.setSelectedItem(player->getHandicap());
        list.setActive(administrator || player == local);
        list.setShown(true, true);
    }
}

void GameLobbyPanel::updateRanks() {
    auto& accounts = Singleton<shared::core::PlayerAccountManager>::getInstance();
    for (unsigned int row = 0; row < SLOT_COUNT; ++row) {
        const Player* player = rowPlayers[row];
        Image& rank = *rankImages[row];
        // Unlike the other columns this one doesn't ask isPlayingSlot: spectators have accounts
        // and show their rank, while computer players and closed slots don't.
        if (player == nullptr || player->isComputer() || world().getSlot(row) == World::CLOSED) {
            rank.setShown(false, true);
            continue;
        }
        const shared::core::PlayerAccount& account = accounts.getPlayerAccount(player->getID());
        // A player without an account record keeps what the row showed.
        if (account.accountID == 0) {
            continue;
        }
        std::string rating = toString(account.rating);
        // Players also get what the game may add to or take from their rating: 1500 with a gain of
        // 12 and a loss of -8 reads 1500 (+12/-8). Only the plus is written here; the loss shows
        // the sign it carries. A spectator's rating stands alone.
        if (!player->isSpectator()) {
            rating += " (\\cg+" + toString(static_cast<int>(account.ratingChange.gain)) + "\\cx/\\cr" +
                      toString(static_cast<int>(account.ratingChange.loss)) + "\\cx)";
        }
        rank.setTexture("tRank" + toString(account.getRank()));
        rank.setHint(profileStatistics(account, rating), false);
        rank.setShown(true, true);
    }
}

void GameLobbyPanel::leave() {
    // What is queued still goes out, without waiting for a server that may have stopped reading.
    client().disconnectAfterWrites(GAME_SERVER_CONNECTION);
    // Hidden as well because the rules may be standing in for the lobby, which handleClick hides
    // on opening them.
    menus().getRulesPanel()->setShown(false, true);
    setShown(false, true);
}

void GameLobbyPanel::receive(const nuvra::core::Message& message) {
    // The base class sees every message first, before the lobby acts on it.
    Panel::receive(message);
    if (message.is("Clicked")) {
        handleClick(message);
    } else if (message.is("Selected")) {
        handleSelection(message);
    } else if (message.is("EditEnded")) {
        nuvra::core::Packet packet;
        if (message.getSender() == serverNameBox.get()) {
            // The whole text is sent once editing ends, not with each key. The same goes for the
            // password.
            packet << serverNameBox->getText();
            sendToGameServer(MessageType::ServerName, packet);
        } else if (message.getSender() == serverPasswordBox.get()) {
            packet << serverPasswordBox->getText();
            sendToGameServer(MessageType::ServerPassword, packet);
        }
    } else if (message.is("RightPressed")) {
        // Yields -1 for a right press on anything but a slot button, so only those open the menu,
        // and only for the administrator.
        const int row = rowOf(slotButtons, message.getSender());
        if (row >= 0 && isAdministrator()) {
            openSlotMenu(static_cast<unsigned int>(row));
        }
    } else if (message.is("Shown") && message.getSender() == this) {
        // Back from a game, or first shown: the player may act again.
        setEnabled(true);
    }
}

// Compares addresses and never looks into the sender, so any control may be passed in; a null or
// foreign one gives -1. It fits buttons and lists alike because both convert to Messenger.
template <class Widget>
int GameLobbyPanel::rowOf(const std::vector<std::unique_ptr<Widget>>& widgets, const nuvra::core::Messenger* sender) {
    for (unsigned int row = 0; row < widgets.size(); ++row) {
        if (widgets[row].get() == sender) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void GameLobbyPanel::handleClick(const nuvra::core::Message& message) {
    const nuvra::core::Messenger* sender = message.getSender();
    if (sender == rulesButton.get()) {
        // The lobby goes on polling the game server behind the rules.
        setShown(false, true);
        menus().getRulesPanel()->setShown(true, true);
    } else if (sender == cancelButton.get()) {
        cancel();
    } else if (sender == readyButton.get()) {
        // The packet is empty, for getting ready and for taking it back alike. Nothing is changed
        // locally: the caption follows when the world's player does and the lobby is refreshed.
        sendToGameServer(MessageType::Ready, nuvra::core::Packet());
    } else if (const int row = rowOf(slotButtons, sender); row >= 0) {
        // A left click is a wish to sit there; the slot's type is changed through the right
        // button's menu.
        occupySlot(static_cast<unsigned int>(row));
    }
}

void GameLobbyPanel::handleSelection(const nuvra::core::Message& message) {
    const nuvra::core::Messenger* sender = message.getSender();
    if (sender == ruleSetList.get()) {
        const int selected = ruleSetList->getSelectedItem();
        // A negative index means that nothing is selected, and nothing is sent. Otherwise it is
        // one of 0 to 3 and fits the single byte of the message.
        if (selected >= 0) {
            nuvra::core::Packet packet;
            packet << static_cast<unsigned char>(selected);
            sendToGameServer(MessageType::RuleSet, packet);
        }
    } else if (sender == &getGUI().getContextMenu()) {
        // The menu can't tell its row by its own address; changeSlotType finds it through the
        // menu's owner.
        changeSlotType();
    } else if (const int row = rowOf(allianceLists, sender); row >= 0) {
        changeTeam(static_cast<unsigned int>(row));
    } else if (const int row = rowOf(handicapLists, sender); row >= 0) {
        changeHandicap(static_cast<unsigned int>(row));
    } else if (const int row = rowOf(empireLists, sender); row >= 0) {
        changeEmpire(static_cast<unsigned int>(row));
    }
}

void GameLobbyPanel::occupySlot(unsigned int row) {
    Player* local = world().getLocalPlayer();
    const unsigned int type = world().getSlot(row);
    // Only an empty slot of the open or spectator type can be taken. Clicks on closed slots,
    // computer slots or somebody's seat, one's own included, end here without a message.
    if (local == nullptr || playerInSlot(row) != nullptr || (type != World::OPEN && type != World::SPECTATOR)) {
        return;
    }
    // The seat has to change before sending, because sendPlayer passes on what the world holds at
    // that moment.
    local->setSlot(row);
    sendPlayer(*local);
}

void GameLobbyPanel::openSlotMenu(unsigned int row) {
    nuvra::gui::ContextMenu& menu = getGUI().getContextMenu();
    // The menu is shared, so entries from its last use have to go first.
    menu.clear();
    const unsigned int type = world().getSlot(row);
    const Player* local = world().getLocalPlayer();
    // Compared as int, since a player without a slot has a negative one.
    const bool ownSlot = local != nullptr && local->getSlot() == static_cast<int>(row);
    std::vector<unsigned int> offered;
    // A seventh player or computer slot is never opened.
    if (world().getPlayerSlotCount() < PLAYER_SLOT_COUNT || type == World::OPEN || type == World::COMPUTER) {
        // The type a slot already has is never offered. With six player slots in use, a closed row
        // gets neither "open" nor "computer", but an open row may still become a computer's, as
        // that doesn't raise the count. In their own open slot administrators are offered only
        // "spectator", so they can't give away or close the seat they sit in.
        if (type != World::OPEN) {
            offered.push_back(World::OPEN);
        }
        if (type != World::COMPUTER && !ownSlot) {
            offered.push_back(World::COMPUTER);
        }
    }
    if (type != World::SPECTATOR) {
        offered.push_back(World::SPECTATOR);
    }
    if (type != World::CLOSED && !ownSlot) {
        offered.push_back(World::CLOSED);
    }
    for (unsigned int choice : offered) {
        // The type's number travels along as text, and changeSlotType turns it back into a number.
        menu.addItem(nuvra::gui::ContextMenu::Item{plain("lSlotType" + toString(choice)), "", toString(choice)});
    }
    // Remembers which row the menu was opened for; without the owner the later selection couldn't
    // be matched to a slot.
    menu.setOwner(slotButtons[row].get());
}

void GameLobbyPanel::changeSlotType() {
    nuvra::gui::ContextMenu& menu = getGUI().getContextMenu();
    const int row = rowOf(slotButtons, menu.getOwner());
    const nuvra::gui::ContextMenu::Item* item = menu.getSelectedItem();
    // Ignores a menu opened for something other than a slot button, a missing selection, and an
    // administrator's role lost between opening the menu and choosing.
    if (row < 0 || item == nullptr || !isAdministrator()) {
        return;
    }
    // The world is changed first, since serializeSlots reads the slots from it in the next step.
    world().setSlot(static_cast<unsigned int>(row), nuvra::core::lexicalCast<unsigned int>(item->name, true));
    sendToGameServer(MessageType::Slots, world().getSerializer().serializeSlots(-1));
}

void GameLobbyPanel::changeTeam(unsigned int row) {
    Player* player = playerInSlot(row);
    const int team = allianceLists[row]->getSelectedItem();
    // Choosing the alliance the player is already in sends nothing: with team 2 set, item 2 ends
    // here. Index 0, "None", is a valid choice and passes; only a negative index means no
    // selection.
    if (player == nullptr || team < 0 || static_cast<unsigned int>(team) == player->getTeam()) {
        return;
    }
    player->setTeam(static_cast<unsigned int>(team));
    sendPlayer(*player);
}

void GameLobbyPanel::changeHandicap(unsigned int row) {
    Player* player = playerInSlot(row);
    const int handicap = handicapLists[row]->getSelectedItem();
    // The player may have left since the list was drawn, hence the null test; an unchanged
    // handicap isn't sent again.
    if (player == nullptr || handicap < 0 || static_cast<unsigned int>(handicap) == player->getHandicap()) {
        return;
    }
    player->setHandicap(static_cast<unsigned int>(handicap));
    sendPlayer(*player);
}

void GameLobbyPanel::changeEmpire(unsigned int row) {
    Player* player = playerInSlot(row);
    const int selected = empireLists[row]->getSelectedItem();
    if (player == nullptr || selected < 0) {
        return;
    }
    // The index can't be used as in changeTeam, because taken empires are missing from the list:
    // if it holds 0, 2 and 5, index 1 stands for empire 2. The item's name carries the real
    // number.
    const auto empire = nuvra::core::lexicalCast<unsigned int>(
        empireLists[row]->getItemName(static_cast<unsigned int>(selected)), true);
    if (empire == player->getEmpire()) {
        return;
    }
    player->setEmpire(empire);
    sendPlayer(*player);
}

// Sends the one player picked by ID, as the world holds them now. Callers therefore set the new
// value first, and call this only when something has changed.
void GameLobbyPanel::sendPlayer(const Player& player) {
    sendToGameServer(MessageType::Players,
                     world().getSerializer().serializePlayers(static_cast<int>(player.getID())));
}

void GameLobbyPanel::cancel() {
    // Comes first so that the lobby and the rules are hidden and the connection is closing before
    // the return panel is shown and becomes the screen.
    leave();
    nuvra::gui::Panel* returnPanel = menus().getReturnPanel();
    returnPanel->setShown(true, true);
    getGUI().setScreen(returnPanel);
}

}  // namespace veltrane::client::gui
