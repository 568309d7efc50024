#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClientUnderTest.h"
#include "IdleRival.h"
#include "Nuvra/Core/Vector.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "WorldProbe.h"
#include "WorldScreenEntry.h"

namespace veltrane::shared::world {
class Operation;
class Player;
class Territory;
class Unit;
}  // namespace veltrane::shared::world

namespace veltrane::test {

// The client's single-player game in a window of 1024 x 768 with the probe
// in its team and an idle rival in the computer player's place, so that no
// landing or march of another player meets the team's units: the probe sees
// the local player's units and hears his orders, and the client shows the
// probe's. The local server makes a small world of the custom rules whose
// turns end only when everybody is ready. The game port 5121 and the
// registry's server slot are the machine's: the test holds both alone.
class TeamGame {
public:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;
    // The world between the panels: right of the operations panel, left of
    // the players, events and map panels, above the chat.
    static constexpr ViewRectangle CLEAR_VIEW{130, 60, 665, 500};

    // The settings of the client's window, its world plain
    // (ClientUnderTest::PLAIN_WORLD); the test's own follow them.
    static std::string windowSettings();
    // The local server's world, and the registry held alone.
    static ClientSetup smallWorld();

    TeamGame(ClientUnderTest& client, PrivateXServer& screen);

    // From the main menu into the first turn: the local player and the
    // probe of the probe's empire join the first team in the lobby, the
    // rival joins, all are ready, and the probe has read the first turn
    // without answering it. Fails the test otherwise.
    void enterTheFirstTurn(unsigned int probesEmpire = 6);
    // Once the curtain has lifted off the world screen, the pointer resting
    // over the players panel. Fails the test otherwise.
    void waitForTheCurtain();
    // The pointer over the players panel, where it hovers no territory and no hint comes up over the world.
    bool restPointer();

    // Takes what reached the probe, which also answers the server's pings, and keeps the rival up.
    void listen();
    // Listening until a frame of the type has come since the index; its index, or none.
    std::optional<std::size_t> waitForFrame(std::uint16_t type, std::size_t from);
    // The updates read into the probe's world until it stands in the turn;
    // the world's state it asked for on entering comes as an update of the
    // first turn of its own. False when they stop coming.
    bool readTurn(unsigned int turn);
    // The same, and the probe answers the turn with its pods and Ready.
    bool playTurn(unsigned int turn);

    // The screen pixel of a world point.
    nuvra::core::Vector onScreen(const nuvra::core::Vector& world) const;
    // The window pixel of a world point.
    nuvra::core::Vector inWindow(const nuvra::core::Vector& world) const;
    // At least the inset inside the clear view.
    bool inClearView(const nuvra::core::Vector& world, int inset) const;
    // Where the ground view finds the territory under the pointer.
    nuvra::core::Vector hoverPoint(const shared::world::Territory& territory) const;
    // Land a unit may enter, its centre in clear view.
    bool isTarget(const shared::world::Territory* territory) const;
    // Land without a settlement, whose defenders would meet the landing, with its units in clear view.
    bool isLanding(const shared::world::Territory* territory) const;
    // The first landing with a target beside it, and that target; nulls when there is none.
    std::pair<shared::world::Territory*, shared::world::Territory*> findLandingBeside() const;
    // Key 3 over the landing places the local player's drop pod there; the
    // pod as the ally heard of it, or null. The sounds of the placing played.
    const shared::world::Operation* placeDropPod(const shared::world::Territory& landing);

    // The point of the terrain a grid position shows, as the client builds its terrain.
    nuvra::core::Vector surfacePoint(const nuvra::core::Vector& grid) const;
    // Where the client shows the unit: its model's middle over its terrain.
    nuvra::core::Vector modelPoint(const shared::world::Unit& unit) const;
    // The client's pictures until two running show the clear view alike, the
    // last of them; none when they go on changing. A frame that takes long
    // makes a still screen but not two alike pictures of animated models.
    std::optional<ScreenImage> waitForStillPictures();
    // Presses the left button on the unit's model where the client's picture shows it
    // in the local player's colour, nearest its middle; false when it shows none.
    bool pressOnModel(const shared::world::Unit& unit);
    // Moves the pointer to the screen pixel and returns once the client has
    // drawn a whole frame after taking the move, so that a press, release or
    // key there acts on what it picked under the pointer, however slow its frames.
    bool pointAt(int x, int y);
    // Returns once the client has drawn a whole frame after what it was sent before.
    bool waitForWholeFrame();

    // The client's own picture of its window, the next of its numbers; none when it does not come.
    std::optional<ScreenImage> takePicture();
    // The same, kept with the test's pictures under the name.
    std::optional<ScreenImage> keepPicture(const std::string& name);
    std::string serverLog() const;

    WorldProbe& getProbe() { return *probe; }
    shared::world::World& getWorld() const;
    // The local player of the client.
    const shared::world::Player& getCommander() const { return *commander; }
    const std::vector<Frame>& getHeard() const { return heard; }
    const PrivateXServer::WindowFrame& getFrame() const { return frame; }

private:
    ClientUnderTest& client;
    PrivateXServer& screen;
    PrivateXServer::WindowFrame frame{};
    std::optional<WorldProbe> probe;
    std::optional<IdleRival> rival;
    const shared::world::Player* commander = nullptr;
    std::vector<Frame> heard;
    std::size_t read = 0;
    int pictures = 0;
};

}  // namespace veltrane::test
