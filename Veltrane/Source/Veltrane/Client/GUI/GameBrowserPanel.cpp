/*
 * Lists the master server's games in a table and leads the player from a picked or newly created
 * game to its lobby. Showing the panel requests the list; the reply fills gameListings, then the
 * table, and the name field carries the selection over from one list to the next. The state field
 * ties the rest together: a click sets the first step, update takes it further, and a message from
 * the game server in communicate ends it. Hiding the panel puts state back to IDLE, so every error
 * goes through there.
 */
#include "Veltrane/Client/GUI/GameBrowserPanel.h"

#include <SDL.h>

#include <initializer_list>
#include <sstream>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/AnimatedImage.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Table.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/GameListingRow.h"
#include "Veltrane/Client/GUI/JoinHandOver.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::AnimatedImage;
using nuvra::gui::Button;
using nuvra::gui::Label;
using nuvra::gui::Table;
using nuvra::gui::TextBox;
using nuvra::video::Text;
using shared::core::MessageType;

constexpr float W = GameBrowserPanel::WIDTH;
constexpr float H = GameBrowserPanel::HEIGHT;
constexpr unsigned int MIDDLE_LEFT = 3;

// Three columns of 70 in nine rows of 20, the name's widened to 202; two
// more cells a row, never shown, keep where the game is reached.
constexpr unsigned int COLUMNS = 3;
// Only what is seen at once: updateGameTable writes a row for each listing, however many there
// are.
constexpr unsigned int VISIBLE_ROWS = 9;
constexpr unsigned int COLUMN_WIDTH = 70;
constexpr unsigned int ROW_HEIGHT = 20;
constexpr unsigned int NAME_COLUMN_WIDTH = 202;
enum Column : unsigned int { NAME = 0, TURN = 1, PLAYERS = 2, HOST = 3, PORT = 4 };

// The spinner: a sheet of 2 x 2 frames a second, left of the status text.
const Vector LOADING_SIZE(8, 8);
// Counted from where the status text begins: the image is 8 wide, so at -14 it ends 6 before the
// first letter.
const Vector LOADING_OFFSET(-14, 3);
constexpr unsigned int LOADING_FRAMES = 2;
constexpr unsigned int LOADING_DURATION = 1000;

// The name and password fields, each behind its label.
const Vector FIELD_LABEL_SIZE(95, 20);
// Counted from the label's position: a label at x 10 puts its field at 135, and 245 of width end
// it at 380, 10 short of the panel's edge.
const Vector FIELD_OFFSET(125, 0);
const Vector FIELD_SIZE(245, 20);
const Vector NEXT_FIELD(0, 25);

// One client holds both connections, so every call names the one it means, the master server's or
// the game server's.
nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }
std::string accountName() { return Singleton<nuvra::core::StringManager>::getInstance().get("pAccountName"); }

// The hint is optional: without a key no text is looked up and the button gets none, as with
// Cancel.
std::unique_ptr<Button> makeButton(const Vector& position, const std::string& captionKey,
                                   std::initializer_list<SDLKey> shortcuts, const std::string& hintKey = "") {
    auto button = std::make_unique<Button>(position, Text(languageText(captionKey)));
    for (SDLKey key : shortcuts) {
        button->addShortcut(key);
    }
    if (!hintKey.empty()) {
        button->setHint(Text(languageText(hintKey)), true);
    }
    return button;
}

std::unique_ptr<Label> makeFieldLabel(const Vector& position, const std::string& textKey) {
    return std::make_unique<Label>(position, Text(languageText(textKey)), FIELD_LABEL_SIZE, MIDDLE_LEFT);
}

// The field takes its place from the label, so the label has to be made and placed first.
std::unique_ptr<TextBox> makeField(const Label& label, const boost::regex& pattern) {
    auto field = std::make_unique<TextBox>(label.getPosition() + FIELD_OFFSET, FIELD_SIZE, "");
    field->setPattern(pattern);
    return field;
}

// Cells hold Text, while connecting and the name field need plain characters; the stream operator
// gives them back.
std::string plainText(const Text& text) {
    std::ostringstream characters;
    characters << text;
    return characters.str();
}

}  // namespace

// The order of making matters: the status label copies the table's place and size, and each field
// is placed by its label. The panel owns the widgets through its members; add and connect get
// plain pointers to them.
GameBrowserPanel::GameBrowserPanel()
    : Panel(Vector(0, 0), Vector(W, H), languageText("lGameBrowser")),
      gameListings(shared::core::GameListingOrder("")) {
    setAlwaysUpdated(true);
    setShown(false, false);
    setAlpha(0);

    availableGamesLabel = std::make_unique<Label>(Vector(10, 35), Text(languageText("lAvailableGames")),
                                                  Vector(W - 20, 20), Label::CENTRED);
    gameTable = std::make_unique<Table>(Vector(10, 55), COLUMNS, VISIBLE_ROWS, COLUMN_WIDTH, ROW_HEIGHT);
    gameTable->setColumnTitle(NAME, languageText("lName"));
    gameTable->setColumnTitle(TURN, languageText("lTurn"));
    gameTable->setColumnTitle(PLAYERS, languageText("lPlayers"));
    gameTable->setColumnWidth(NAME, NAME_COLUMN_WIDTH);
    // Covers the table exactly, so that its centred text stands in the middle of the empty rows.
    statusLabel = std::make_unique<Label>(gameTable->getPosition(), Text(),
                                          gameTable->getBackground()->getSize(), Label::CENTRED);
    statusLabel->setWordWrap(true);
    statusLabel->setKeptOnTop(true);
    statusLabel->setEnabled(false);
    loadingImage = std::make_unique<AnimatedImage>(Vector(0, 0), LOADING_SIZE, "tLoading", LOADING_FRAMES,
                                                   LOADING_FRAMES, LOADING_DURATION);
    loadingImage->setKeptOnTop(true);
    refreshButton = makeButton(Vector(W - 130, H - 115), "lRefresh", {SDLK_r, SDLK_F5}, "lRefreshHint");
    nameLabel = makeFieldLabel(Vector(10, H - 85), "lName");
    nameTextBox = makeField(*nameLabel, shared::core::ServerNamePattern);
    passwordLabel = makeFieldLabel(nameLabel->getPosition() + NEXT_FIELD, "lPassword");
    passwordTextBox = makeField(*passwordLabel, shared::core::ServerPasswordPattern);
    passwordTextBox->setPasswordMode(true);
    // Create, Join and Cancel stand in one row, 125 apart: x is 10, 135 and 260, and y is 345.
    createButton = makeButton(Vector(W - 380, H - 30), "lCreate", {SDLK_c}, "lCreateHint");
    joinButton =
        makeButton(Vector(W - 255, H - 30), "lJoin", {SDLK_j, SDLK_RETURN, SDLK_KP_ENTER}, "lJoinHint");
    // Nothing is listed yet; selectGame or handleSelected switches it on once a row is selected.
    joinButton->setActive(false);
    cancelButton = makeButton(Vector(W - 130, H - 30), "lCancel", {SDLK_a, SDLK_ESCAPE});

    for (nuvra::gui::Component* widget : std::initializer_list<nuvra::gui::Component*>{
             availableGamesLabel.get(), gameTable.get(), statusLabel.get(), loadingImage.get(),
             refreshButton.get(), nameLabel.get(), nameTextBox.get(), passwordLabel.get(),
             passwordTextBox.get(), createButton.get(), joinButton.get(), cancelButton.get()}) {
        add(widget);
    }
    // The password field is read when a join goes out; nobody listens to it.
    for (nuvra::core::Messenger* source : std::initializer_list<nuvra::core::Messenger*>{
             gameTable.get(), refreshButton.get(), nameTextBox.get(), createButton.get(), joinButton.get(),
             cancelButton.get()}) {
        source->connect(this);
    }
    statusLabel->setShown(false, true);
    loadingImage->setShown(false, true);
}

// The widgets go in the reverse order of their making. The order of the members in the class
// differs from that, so leaving it to them would change the sequence.
GameBrowserPanel::~GameBrowserPanel() {
    cancelButton.reset();
    joinButton.reset();
    createButton.reset();
    passwordTextBox.reset();
    passwordLabel.reset();
    nameTextBox.reset();
    nameLabel.reset();
    refreshButton.reset();
    loadingImage.reset();
    statusLabel.reset();
    gameTable.reset();
    availableGamesLabel.reset();
}

// At most one step a call. START_SERVER moves on at once, so the server is started once;
// WAIT_FOR_SERVER and CONNECTING are repeated until something changes the state. In JOINING there
// is nothing left to do here.
void GameBrowserPanel::update(unsigned int elapsedMilliseconds) {
    Panel::update(elapsedMilliseconds);
    switch (state) {
        case START_SERVER:
            serverStart.start(accountName(),
                              Singleton<shared::core::Account>::getInstance().getPasswordHash(), false);
            state = WAIT_FOR_SERVER;
            break;
        case WAIT_FOR_SERVER:
            waitForServer(elapsedMilliseconds);
            break;
        case CONNECTING:
            connectToSelectedGame();
            break;
        case IDLE:
        case JOINING:
            break;
    }
}

// Asks the server start how far it is, once per update; while it answers WAITING the state stays
// and the next update asks again.
void GameBrowserPanel::waitForServer(unsigned int elapsedMilliseconds) {
    switch (serverStart.wait(elapsedMilliseconds)) {
        case LocalServerStart::CONNECTING:
            // Connected or ConnectionLost ends the wait; Cancel still aborts it.
            state = CONNECTING;
            // Makes connectToSelectedGame return at once. Without it the next update could connect
            // to the row selected in the table instead of the new server.
            connectionStarted = true;
            break;
        case LocalServerStart::FAILED:
            showError("lLocalError", "lInitializationFailed", this);
            // Also when the browser was hidden already and heard no "Hidden".
            state = IDLE;
            break;
        case LocalServerStart::WAITING:
            break;
    }
}

// Called on every update in CONNECTING, so it has to be harmless when repeated: the first call
// that connects sets connectionStarted, and later ones return at the top.
void GameBrowserPanel::connectToSelectedGame() {
    // Connecting again would drop the connection and its queued Connected.
    if (connectionStarted || client().isConnecting(GAME_SERVER_CONNECTION) ||
        client().isConnected(GAME_SERVER_CONNECTION)) {
        return;
    }
    const int row = gameTable->getSelectedRow();
    if (row < 0) {
        return;
    }
    // Converted only after the test above: a row of -1, which stands for no selection, would
    // become a huge index.
    const auto selected = static_cast<unsigned int>(row);
    const std::string host = plainText(gameTable->getCell(HOST, selected));
    const auto port =
        nuvra::core::lexicalCast<unsigned short>(plainText(gameTable->getCell(PORT, selected)), true);
    client().connect(host, port, GAME_SERVER_CONNECTION);
    connectionStarted = true;
}

// When Connected arrives in the second call, state becomes JOINING, and from the next pass on the
// master server's messages stay unread.
void GameBrowserPanel::communicate() {
    communicateMasterServer();
    communicateGameServer();
}

void GameBrowserPanel::communicateMasterServer() {
    // The state is tested before each message, not once, because showError inside the loop changes
    // what is shown and a road may have begun. A break below leaves only the switch, so the loop
    // goes on until type 0, no message, returns.
    while (state == IDLE) {
        nuvra::network::NetworkMessage message = client().receiveMessage(MASTER_SERVER_CONNECTION);
        switch (message.getType()) {
            case 0:
                return;
            case MessageType::ConnectionLost:
                showError("lNetworkError", "lConnectionLost", menus().getLoginPanel());
                return;
            case MessageType::Profile: {
                shared::core::PlayerAccount account;
                message >> account;
                // A profile that could not be read whole is dropped, and the panel keeps the one
                // it had.
                if (message.isValid()) {
                    menus().getProfilePanel()->setProfile(account);
                }
                break;
            }
            case MessageType::GameList:
                showSidePanels();
                loadingImage->setShown(false, true);
                readGameListings(message);
                if (gameListings.empty()) {
                    // Shown still since the request: the text tells why the table is empty.
                    statusLabel->setText(markedUp(languageText("lNoGames")), false);
                } else {
                    statusLabel->setShown(false, true);
                }
                // Runs for an empty list too: the table is then cleared and selectGame leaves Join
                // switched off.
                updateGameTable();
                refreshButton->setActive(true);
                break;
            default:
                break;
        }
    }
}

// Takes one message a call, unlike the master server's loop, so whatever follows Connected is
// still queued when the lobby is given control.
void GameBrowserPanel::communicateGameServer() {
    const nuvra::network::NetworkMessage message = client().receiveMessage(GAME_SERVER_CONNECTION);
    switch (message.getType()) {
        case MessageType::Connected:
            state = JOINING;
            handOverToLobby(getGUI(), passwordTextBox->getText(), accountName());
            break;
        case MessageType::ConnectionLost:
            // The browser is hidden by this, and handleHidden then returns state to IDLE and
            // clears connectionStarted, ready for another try.
            showError("lNetworkError", "lUnreachable", this);
            break;
        default:
            break;
    }
}

// Without a connection nothing is touched, neither the rows nor the buttons. Otherwise Refresh
// stays off until the list arrives or the panel is hidden, which keeps a second request from going
// out meanwhile.
void GameBrowserPanel::requestGameList() {
    if (!client().isConnected(MASTER_SERVER_CONNECTION)) {
        return;
    }
    joinButton->setActive(false);
    refreshButton->setActive(false);
    gameTable->clear();
    statusLabel->setText(markedUp(languageText("lMSQuery")), false);
    statusLabel->setShown(true, true);
    // Has to follow setText, since the place of the text depends on its length. A text starting at
    // (100, 140) puts the spinner at (86, 143).
    loadingImage->setPosition(statusLabel->getTextPosition() + LOADING_OFFSET);
    loadingImage->setShown(true, true);
    client().sendMessage(MessageType::GameList, nuvra::core::Packet(), MASTER_SERVER_CONNECTION);
}

void GameBrowserPanel::readGameListings(nuvra::core::Packet& packet) {
    // The master server's address is looked up once for the whole list.
    gameListings = GameListings(shared::core::GameListingOrder(
        Singleton<shared::core::CommunicationEndpoint>::getInstance().getAddress()));
    while (packet.isValid() && packet) {
        shared::core::GameListing listing;
        packet >> listing;
        // A record cut short is left out.
        if (packet.isValid()) {
            gameListings.insert(listing);
        }
    }
}

// Rows follow the sorted order of gameListings, so row 0 is its first game. Host and port go into
// the cells that connectToSelectedGame reads later.
void GameBrowserPanel::updateGameTable() {
    gameTable->clear();
    unsigned int row = 0;
    for (const shared::core::GameListing& listing : gameListings) {
        const GameListingRow cells = GameListingRow::of(listing);
        gameTable->setCell(NAME, row, cells.name, false);
        gameTable->setCell(TURN, row, cells.turn, false);
        gameTable->setCell(PLAYERS, row, cells.players, false);
        gameTable->setCell(HOST, row, cells.host, false);
        gameTable->setCell(PORT, row, cells.port, false);
        gameTable->setRowHint(row, cells.hint, false);
        ++row;
    }
    // Clearing the table lost the selection; this finds it again by name, even if the game now
    // stands in another row.
    selectGame();
}

// With two games of the same name the one sorted first is taken. Join follows the result: on for a
// match, off without one.
void GameBrowserPanel::selectGame() {
    const std::string name = nameTextBox->getText();
    for (unsigned int row = 0; row < gameTable->getRowCount(); ++row) {
        if (gameTable->getCell(NAME, row) == name) {
            gameTable->setSelectedRow(static_cast<int>(row));
            joinButton->setActive(true);
            return;
        }
    }
    gameTable->setSelectedRow(-1);
    joinButton->setActive(false);
}

void GameBrowserPanel::showSidePanels() {
    menus().getInfoPanel()->setShown(true, true);
    menus().getProfilePanel()->setShown(true, true);
}

// The base class sees each message first. Names are paired with their sender, as several widgets
// report to this one method.
void GameBrowserPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    const nuvra::core::Messenger* sender = message.getSender();
    if (message.is("Clicked")) {
        handleClick(message);
    } else if (message.is("EditEnded") && sender == nameTextBox.get()) {
        selectGame();
    } else if (message.is("Execute") && sender == gameTable.get()) {
        // A double press while a join is under way would drop its connection.
        if (state == IDLE) {
            startJoining();
        }
    } else if (message.is("Selected") && sender == gameTable.get()) {
        handleSelected();
    } else if (sender != this) {
        // Shown and Hidden count only from the panel itself; the same words from one of its
        // widgets must not request a list or reset the state.
        return;
    } else if (message.is("Shown")) {
        requestGameList();
    } else if (message.is("Hidden")) {
        handleHidden();
    }
}

// Create and Join test the state as well as being switched off, because selectGame can switch Join
// on again during a road. Cancel is taken in any state.
void GameBrowserPanel::handleClick(const nuvra::core::Message& message) {
    const nuvra::core::Messenger* sender = message.getSender();
    if (sender == refreshButton.get()) {
        requestGameList();
    } else if (sender == createButton.get() && state == IDLE) {
        startCreating();
    } else if (sender == joinButton.get() && state == IDLE) {
        startJoining();
    } else if (sender == cancelButton.get()) {
        cancel();
    }
}

void GameBrowserPanel::handleSelected() {
    const int row = gameTable->getSelectedRow();
    if (row < 0) {
        return;
    }
    // The name is what selectGame searches for, so a row picked here is found again after the next
    // refresh.
    nameTextBox->setText(Text(plainText(gameTable->getCell(NAME, static_cast<unsigned int>(row)))));
    if (state == IDLE) {
        joinButton->setActive(true);
    }
}

// Brings the panel to the same start whatever was under way. Join is not switched on, as the
// cleared table has no game to offer.
void GameBrowserPanel::handleHidden() {
    state = IDLE;
    connectionStarted = false;
    gameTable->clear();
    statusLabel->setShown(false, true);
    loadingImage->setShown(false, true);
    menus().getInfoPanel()->setShown(false, true);
    menus().getProfilePanel()->setShown(false, true);
    createButton->setActive(true);
    refreshButton->setActive(true);
}

void GameBrowserPanel::startJoining() {
    // A value left from an earlier road would make connectToSelectedGame return without
    // connecting.
    connectionStarted = false;
    startRoad("lConnecting", CONNECTING);
}

void GameBrowserPanel::startCreating() { startRoad("lInitializingServer", START_SERVER); }

void GameBrowserPanel::startRoad(const std::string& waitTextKey, STATE firstStep) {
    setRoadButtonsActive(false);
    WaitContainer& wait = *menus().getWaitContainer();
    wait.setText(Text(languageText(waitTextKey)), true);
    wait.setShown(true, true);
    state = firstStep;
}

// In IDLE the player goes back to the main menu, and hiding the panel resets the rest. Otherwise
// only the road is given up: the panel stays, with its list, and the master server's connection is
// kept.
void GameBrowserPanel::cancel() {
    if (state == IDLE) {
        // A request sent in this pass still reaches the master server.
        client().flush();
        client().disconnect(MASTER_SERVER_CONNECTION);
        setShown(false, true);
        menus().getMainMenuPanel()->setShown(true, true);
        return;
    }
    // A local server already started keeps running; the next start ends it.
    menus().getWaitContainer()->setShown(false, true);
    refreshButton->setActive(true);
    createButton->setActive(true);
    state = IDLE;
    connectionStarted = false;
    // Switches Join on only if the named game is still listed, which is why it is not set with the
    // other two buttons.
    selectGame();
    client().disconnect(GAME_SERVER_CONNECTION);
    getGUI().setScreen(this);
}

// Cancel is left out on purpose of the road: it is the way to abort one.
void GameBrowserPanel::setRoadButtonsActive(bool value) {
    for (Button* button : {createButton.get(), joinButton.get(), refreshButton.get()}) {
        button->setActive(value);
    }
}

void GameBrowserPanel::showError(const std::string& titleKey, const std::string& textKey,
                                 nuvra::gui::Component* next) {
    setShown(false, true);
    menus().getMessagePanel()->show(languageText(titleKey), languageText(textKey), next);
}

}  // namespace veltrane::client::gui
