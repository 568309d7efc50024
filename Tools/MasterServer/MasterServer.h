#pragma once

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <map>
#include <optional>

#include "MasterServer/AccountStore.h"
#include "Nuvra/Network/NetworkMessage.h"
#include "Nuvra/Network/TCPCommunicator.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

namespace veltrane::master {

// The master side of the protocol: a challenge on every connection, log-ins
// of clients and game servers, registration, account management, profiles,
// the list of running games and the games' reports. A message from the side
// that may not send it is dropped with a warning.
class MasterServer {
public:
    // With outdated set, every log-in and registration is told its version is outdated.
    MasterServer(nuvra::network::TCPCommunicator& communicator, AccountStore& accounts, bool outdated);

    // Handles every queued message; false when there was none.
    bool handleMessages();

private:
    struct Session {
        // The connection's challenge; once logged in, the session key.
        boost::uuids::uuid challenge{};
        unsigned int accountID = 0;
        bool gameServer = false;
        std::optional<veltrane::shared::core::GameListing> listing;
    };

    // Who may send a message.
    enum class Sender { Anyone, Client, LoggedIn, GameServer, Nobody };
    using Handler = void (MasterServer::*)(nuvra::network::NetworkMessage& message, Session& session);
    struct Route {
        Sender sender;
        Handler handle;
    };
    // Every message the master takes: who may send it and what handles it.
    static const std::map<unsigned short, Route> routes;

    void handleMessage(nuvra::network::NetworkMessage& message);
    void handleConnected(unsigned int connectionID);
    void handleLogin(nuvra::network::NetworkMessage& message, Session& session);
    void handleServerLogin(nuvra::network::NetworkMessage& message, Session& session);
    void handleNameCheck(nuvra::network::NetworkMessage& message, Session& session);
    void handleRegisterAccount(nuvra::network::NetworkMessage& message, Session& session);
    void handleAccountInfoRequest(nuvra::network::NetworkMessage& message, Session& session);
    void handleUpdateAccount(nuvra::network::NetworkMessage& message, Session& session);
    void handleProfileRequest(nuvra::network::NetworkMessage& message, Session& session);
    void handleGameList(nuvra::network::NetworkMessage& message, Session& session);
    void handleClientAddress(nuvra::network::NetworkMessage& message, Session& session);
    void handleGameListingReport(nuvra::network::NetworkMessage& message, Session& session);
    void handleGameStatisticsReport(nuvra::network::NetworkMessage& message, Session& session);
    void handleRankedGameReport(nuvra::network::NetworkMessage& message, Session& session);

    // Logs the session in when the request's version is current and its
    // proof holds; else tells the connection why not and gives nullptr.
    StoredAccount* logIn(const nuvra::network::NetworkMessage& message,
                         const veltrane::shared::core::LoginRequest& request, Session& session,
                         bool gameServer);
    // The account whose stored digest, bound to the challenge, equals the proof.
    StoredAccount* checkProof(const std::string& accountName, const nuvra::system::SHA256& proof,
                              const boost::uuids::uuid& challenge);
    veltrane::shared::core::PlayerAccount makeRecord(const StoredAccount& account) const;
    // Whether the session's connection is the sender the message needs; a
    // message from any other is refused with a warning.
    bool isAccepted(const nuvra::network::NetworkMessage& message, const Session& session, Sender sender);
    void send(unsigned short type, const nuvra::core::Packet& payload, unsigned int connectionID);

    nuvra::network::TCPCommunicator& communicator;
    AccountStore& accounts;
    bool outdated;
    std::map<unsigned int, Session> sessions;
    boost::uuids::random_generator challengeGenerator;
};

}  // namespace veltrane::master
