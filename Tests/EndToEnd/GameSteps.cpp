/*
 * Bundles steps that several tests share: joining with a session key, reporting ready, and asking
 * for a player's operations to build orders from. Each step reads the frames it causes for the
 * clients it is given, so that the next check starts at the right frame.
 */
#include "GameSteps.h"

#include <gtest/gtest.h>

namespace veltrane::test {

std::unique_ptr<LobbyClient> joinWithKey(LobbyServer& game, const std::string& name, const std::string& key,
                                         const std::string& sourceAddress) {
    auto client = std::make_unique<LobbyClient>(game.server.getPort(), sourceAddress);
    client->send(JOIN, joinPayload(name, "", 6, 0, key));
    EXPECT_EQ(typesOf(client->receiveThrough(AUTHENTICATED)), LOBBY_STATE) << name;
    for (const std::unique_ptr<LobbyClient>& other : game.clients) {
        EXPECT_EQ(typesOf(other->receiveCount(NEWCOMER.size())), NEWCOMER) << name;
    }
    // The caller owns this client. It is not added to game.clients, so a later join through this
    // function leaves the newcomer's frames unread in its queue.
    return client;
}

void readyAll(const std::vector<LobbyClient*>& players, const std::vector<LobbyClient*>& readers,
              std::uint16_t lastType) {
    for (LobbyClient* player : players) {
        player->send(READY);
    }
    for (LobbyClient* reader : readers) {
        std::vector<Frame> frames = reader->receiveThrough(lastType, std::chrono::seconds(15));
        ASSERT_FALSE(frames.empty());
        // A failed assertion leaves this function only; the calling test goes on.
        ASSERT_EQ(frames.back().type, lastType);
    }
}

std::vector<OperationPlace> requestOwnOperationPlaces(LobbyClient& client, int owner) {
    client.send(WORLD_STATE_REQUEST);
    std::vector<OperationPlace> places;
    auto u16At = [](const std::string& payload, std::size_t at) {
        return static_cast<unsigned char>(payload[at]) | static_cast<unsigned char>(payload[at + 1]) << 8;
    };
    for (const Frame& frame : client.receiveThrough(WORLD_UPDATE_END)) {
        // Id, type, state, owner, territory.
        for (std::size_t at = 0; frame.type == OPERATIONS && at + 7 <= frame.payload.size(); at += 7) {
            if (static_cast<unsigned char>(frame.payload[at + 4]) == owner) {
                places.push_back({u16At(frame.payload, at), u16At(frame.payload, at + 5)});
            }
        }
    }
    return places;
}

std::vector<int> requestOwnOperations(LobbyClient& client, int owner) {
    std::vector<int> ids;
    for (const OperationPlace& place : requestOwnOperationPlaces(client, owner)) {
        ids.push_back(place.id);
    }
    return ids;
}

std::string withdraw(int turn, int operation) {
    return u16(static_cast<std::uint16_t>(turn)) + u16(static_cast<std::uint16_t>(operation)) + u16(0xFFFF);
}

}  // namespace veltrane::test
