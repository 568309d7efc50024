/*
 * Plays a networked game with a computer player up to its second turn and checks what two panels
 * of the world screen then show. Sending Ready ends the first turn, and the world's events and the
 * local player's reserve are compared with the list rows, the sounds and the icon counts. The row
 * icons are checked by comparing a frame of the filled list with one of the emptied list. Last,
 * the pointer presses an operation's icon, which must start a movement of an actor taken from the
 * reserve.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ComputerGameFixture.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"
#include "WorldPanelFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::World;
using shared::world::WorldEvent;

World& panelsGameWorld() { return Singleton<World>::getInstance(); }
WorldScreen& panelsGameScreen() { return Singleton<WorldScreen>::getInstance(); }

using WorldPanelsGameTest = ComputerGameFixture;

TEST_F(WorldPanelsGameTest, AfterTheFirstTurnTheEventsListTheTurnAndTheOperationsShowTheReserve) {
    bool computerPlays = false;
    // The list of players can hold null entries, so each is tested before it is asked anything.
    for (const shared::world::Player* player : panelsGameWorld().getPlayers()) {
        computerPlays = computerPlays || (player != nullptr && player->isComputer());
    }
    ASSERT_TRUE(computerPlays);
    // Sounds still playing from the joining would be counted below, so the count starts from none.
    Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();
    Singleton<nuvra::network::TCPClient>::getInstance().sendMessage(
        shared::core::MessageType::Ready, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    // Only passes of communication, so that the sounds played stay countable.
    ASSERT_TRUE(communicateUntil([] {
        return panelsGameWorld().getTurn() == 2 && Singleton<scene::WorldScene>::getInstance().isActive();
    })) << readServerLog();

    const std::list<WorldEvent>& events = panelsGameWorld().getEvents();
    ASSERT_FALSE(events.empty()) << readServerLog();
    nuvra::gui::List& list = *panelsGameScreen().getEventsPanel()->getList();
    ASSERT_EQ(list.getItemCount(), events.size());
    // Counts the events of type 1, because each of them is expected to add one scream to the
    // Effects sounds.
    long defeats = 0;
    int index = 0;
    for (const WorldEvent& event : events) {
        const nuvra::gui::List::Item expected = EventsPanel::makeItem(event);
        // The text can be read only from the selected row, so the rows are selected one after
        // another.
        list.setSelectedItem(index, false);
        EXPECT_EQ(list.getSelectedText(), expected.text) << index;
        defeats += event.getType() == 1 ? 1 : 0;
        ++index;
    }
    // Takes the selection away again, so that no row is still selected when the frames are
    // compared.
    list.setSelectedItem(-1, false);
    EXPECT_EQ(playingSounds("sClick", "Effects"), 1);
    EXPECT_EQ(playingSounds("sScreams", "Effects"), defeats);

    // Each visible row's icon is drawn, once the screen has faded in.
    passes(10, 100);
    draw();
    const veltrane::test::ScreenImage filled = readPixels();
    saveScreenshot("EventsAndOperationsPanels");
    list.clear();
    draw();
    const veltrane::test::ScreenImage empty = readPixels();
    // At most five rows of 40 pixels are compared: with seven events rows 0 to 4 are read, the
    // last one 160 pixels below the list's corner.
    const unsigned int rows = std::min<unsigned int>(static_cast<unsigned int>(events.size()), 5);
    for (unsigned int row = 0; row < rows; ++row) {
        const Vector corner = list.getAbsolutePosition() + Vector(0, 40 * static_cast<float>(row));
        // Counts differing pixels in the 32 x 32 square that starts 4 pixels inside the row. More
        // than 100 of the 1024 must differ.
        long changed = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int px = static_cast<int>(corner.getX()) + 4 + x;
                const int py = static_cast<int>(corner.getY()) + 4 + y;
                changed += filled.at(px, py) == empty.at(px, py) ? 0 : 1;
            }
        }
        EXPECT_GT(changed, 100) << "row " << row;
    }
    // Fills the list again from the world's events, as it was cleared for the second frame.
    panelsGameScreen().getEventsPanel()->refresh();

    // The reserve as the server's Operations gave it.
    const shared::world::Player& owl = *panelsGameWorld().getLocalPlayer();
    const std::vector<unsigned int> reserve = owl.getOperationCounts(nullptr);
    OperationsPanel& operations = *panelsGameScreen().getOperationsPanel();
    // Remembers the first type with a count above zero, since an empty icon would have nothing to
    // lift.
    int picked = -1;
    for (unsigned int type = 0; type < OperationsPanel::OPERATION_TYPES; ++type) {
        EXPECT_EQ(words(operations.getIcon(type)->getCountLabel()->getText()), std::to_string(reserve[type]))
            << type;
        if (reserve[type] != 0 && picked < 0) {
            picked = static_cast<int>(type);
        }
    }
    ASSERT_GE(picked, 0);
    HeardMessages tool;
    Singleton<scene::MovementManager>::getInstance().connect(&tool);
    const ActorIconContainer& icon = *operations.getIcon(static_cast<unsigned int>(picked));
    const Vector centre = icon.getAbsolutePosition() + icon.getSize() * 0.5f;
    const Vector& scale = display().getVirtualScale();
    // Positions are in virtual units and events in window pixels, hence the division: at a scale
    // of 0.5 a centre at 300 becomes pixel 600.
    deliver(nuvra::gui::test::GUIFixture::motion(static_cast<int>(centre.getX() / scale.getX()),
                                                 static_cast<int>(centre.getY() / scale.getY())));
    deliver(nuvra::gui::test::GUIFixture::button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    root->dispatchMessages();
    EXPECT_EQ(tool.take(), std::vector<std::string>{"MovementStarted"});
    const shared::world::Actor* moving = Singleton<scene::MovementManager>::getInstance().getActor();
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ(moving->getOwner(), &owl);
    // An actor lifted from the reserve belongs to the local player but stands in no territory yet.
    EXPECT_EQ(moving->getTerritory(), nullptr);
}

}  // namespace
}  // namespace veltrane::client::gui::test
