#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LobbyClient.h"
#include "Nuvra/Core/Vector.h"
#include "WorldProjection.h"

namespace veltrane::shared::world {
class Territory;
class World;
}  // namespace veltrane::shared::world

namespace veltrane::test {

// A second program at the game of the client under test: it reads the
// game's frames into the test's own World with the game's Serializer, as the
// client does, and tells where the client's window shows a point of that
// world. From 127.0.0.1 it counts as a local administrator, whose departure
// ends a single player's server: it stays until the test's end.
class WorldProbe : public LobbyClient {
public:
    explicit WorldProbe(std::uint16_t port);
    ~WorldProbe();

    // Joins the running game as a spectator, who sees its territories and
    // players but no units; true once the world is read.
    bool watch(const std::string& name);
    // Joins the lobby as a human of that team and empire (6: white, which
    // any number of players may have): beside a local player of the same
    // team it shares his radar, so that its units are his to see. True once
    // the server has the team.
    bool joinTeam(const std::string& name, int team, unsigned int empire = 6);
    // Once the game has started: reads the new world and, as the world screen
    // does when it enters it, asks for the world's state. True once the world is read.
    bool enterWorld();
    // Reads the next world update, then orders the pods and answers with
    // Ready. False when no update came.
    bool playTurn(const std::optional<nuvra::core::Vector>& podsNear = std::nullopt);
    // Reads the next world update into the World; false when none came in time.
    bool readUpdate(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Places each of its drop pods still in reserve on land it may take, the
    // first such territory, or with a point given each pod on its own
    // territory nearest that world point, land without a settlement first.
    void orderPods(const std::optional<nuvra::core::Vector>& podsNear = std::nullopt);
    // The same, then answers the turn with Ready.
    void orderPodsAndReady(const std::optional<nuvra::core::Vector>& podsNear = std::nullopt);
    // Places one drop pod still in reserve on each of the lands in turn that
    // it may take, keeps the others in reserve, and answers the turn with Ready.
    void orderPodsOntoAndReady(const std::vector<shared::world::Territory*>& lands);
    // In the lobby: reads the lobby's updates until another player of that
    // team is in the game; false when none comes in time.
    bool waitForTeammate(int team);
    // Takes what the server sends for that long, answering its pings so
    // that it keeps the probe while the test watches the client, and keeps
    // the frames for the next turn's read.
    void listen(std::chrono::milliseconds duration);
    // From now until its end a thread of the probe's own listens, so that the
    // server keeps the probe however long the test then watches the client
    // alone, on a busy machine too; meanwhile the test asks the probe only
    // about the world it has read (getWorld, getWorldCentre, getProjection).
    void keepListening();
    // The world's frames among these go into the World; the others are left alone.
    void read(const std::vector<Frame>& frames);

    shared::world::World& getWorld() const;
    // Where the ground under the window's centre lies once the world screen
    // has put it over the middle of the world.
    nuvra::core::Vector getWorldCentre() const;
    // The camera of a window of that size over the world's centre.
    WorldProjection getProjection(const nuvra::core::Vector& windowSize) const;

private:
    // Each pod on the next of the lands it may take, or all on the first it may.
    void placePods(const std::vector<shared::world::Territory*>& lands, bool eachOnItsOwn);

    // Heard by listen and not read yet.
    std::vector<Frame> heard;
    std::thread listener;
    std::atomic<bool> stopListening{false};
};

}  // namespace veltrane::test
