/*
 * Answers game clients and game servers from one queue of messages. Each connection gets a session
 * with a random challenge, and the type of a later message selects a route that names the
 * permitted sender and the handler. A log-in proves knowledge of the stored digest against the
 * challenge and marks the session as client or game server, which opens further routes. Game
 * servers leave their listing in their session, where the game list and the clients' address
 * reports find it. Sessions and accounts are used without a lock, so messages must be handled on
 * one thread.
 */
#include "MasterServer/MasterServer.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "MasterServer/ReportText.h"
#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Veltrane/Shared/Core/AccountRegistration.h"
#include "Veltrane/Shared/Core/AccountUpdate.h"
#include "Veltrane/Shared/Core/GameServerAddress.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerProfile.h"

namespace veltrane::master {

namespace {

using nuvra::core::Packet;
using nuvra::network::NetworkMessage;
using veltrane::shared::core::MessageType;

const char* REFUSAL_REASON = "lInvalidCredentials";
// The stand-in keeps no ratings; every account plays at the customary start value.
const unsigned short RATING = 1500;

// Log-ins and account updates are refused with this same text, whether the message was malformed,
// the account unknown or the proof wrong.
Packet refusal() {
    Packet payload;
    payload << veltrane::shared::core::LanguageText{REFUSAL_REASON, {}};
    return payload;
}

// Taking the character as unsigned matters: as a negative signed char, a byte from 0x80 up would
// count as below 0x20 and refuse non-ASCII text.
bool hasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char character) { return character < 0x20 || character == 0x7F; });
}

bool isLoopback(const std::string& host) { return host.compare(0, 4, "127.") == 0; }

// Every loopback address is this one machine.
bool isSameHost(const std::string& first, const std::string& second) {
    return first == second || (isLoopback(first) && isLoopback(second));
}

// Stops at 65535, the highest count the account file accepts when loaded; wrapping to 0 would drop
// the account to the bottom of the ladder.
void count(unsigned short& counter) {
    if (counter < 65535) {
        ++counter;
    }
}

}  // namespace

// The sender is also a precondition of the handler: those for Client use the account found by the
// session's id without a null check, so they must not be opened to connections that have not
// logged in. Connected and ConnectionLost are missing because handleMessage() deals with them
// before the lookup.
const std::map<unsigned short, MasterServer::Route> MasterServer::routes = {
    {MessageType::Login, {Sender::Anyone, &MasterServer::handleLogin}},
    {MessageType::ServerLogin, {Sender::Anyone, &MasterServer::handleServerLogin}},
    {MessageType::NameCheck, {Sender::Anyone, &MasterServer::handleNameCheck}},
    {MessageType::RegisterAccount, {Sender::Anyone, &MasterServer::handleRegisterAccount}},
    {MessageType::GameList, {Sender::Anyone, &MasterServer::handleGameList}},
    {MessageType::AccountInfoRequest, {Sender::Client, &MasterServer::handleAccountInfoRequest}},
    {MessageType::UpdateAccount, {Sender::Client, &MasterServer::handleUpdateAccount}},
    {MessageType::ClientAddress, {Sender::Client, &MasterServer::handleClientAddress}},
    {MessageType::ProfileRequest, {Sender::LoggedIn, &MasterServer::handleProfileRequest}},
    {MessageType::GameListingReport, {Sender::GameServer, &MasterServer::handleGameListingReport}},
    {MessageType::GameStatisticsReport, {Sender::GameServer, &MasterServer::handleGameStatisticsReport}},
    {MessageType::RankedGameReport, {Sender::GameServer, &MasterServer::handleRankedGameReport}},
};

// Only references are kept, so the communicator and the store must outlive the server.
MasterServer::MasterServer(nuvra::network::TCPCommunicator& peers, AccountStore& store, bool answerOutdated)
    : communicator(peers), accounts(store), outdated(answerOutdated) {}

bool MasterServer::handleMessages() {
    bool handled = false;
    while (NetworkMessage message =
               communicator.receiveMessage(nuvra::network::TCPCommunicator::ANY_CONNECTION)) {
        handleMessage(message);
        handled = true;
    }
    return handled;
}

void MasterServer::handleMessage(NetworkMessage& message) {
    unsigned int connectionID = message.getSenderID();
    if (message == MessageType::Connected) {
        handleConnected(connectionID);
        return;
    }
    if (message == MessageType::ConnectionLost) {
        // Erasing the session also takes a game server's listing out of the game list.
        if (sessions.erase(connectionID) > 0) {
            NUVRA_LOG("ConnectionEnded connection=" + nuvra::core::toString(connectionID));
        }
        return;
    }
    auto found = sessions.find(connectionID);
    // Without a session there is no challenge or log-in to judge the message by, so it is dropped
    // silently.
    if (found == sessions.end()) {
        return;
    }
    // A type without a route is accepted from nobody.
    auto route = routes.find(message.getType());
    Sender sender = route == routes.end() ? Sender::Nobody : route->second.sender;
    // Nobody is never accepted, so the end iterator of an unknown type is not dereferenced in the
    // call.
    if (isAccepted(message, found->second, sender)) {
        (this->*route->second.handle)(message, found->second);
    }
}

void MasterServer::handleConnected(unsigned int connectionID) {
    // Connection identifiers are reused, the lowest free one first, so the entry is overwritten to
    // keep an earlier peer's log-in or listing from passing to the new one.
    Session& session = sessions[connectionID] = Session();
    // A fresh random value for each connection, so a proof recorded on one does not hold on
    // another.
    session.challenge = challengeGenerator();
    Packet payload;
    payload << session.challenge;
    send(MessageType::Challenge, payload, connectionID);
}

void MasterServer::handleLogin(NetworkMessage& message, Session& session) {
    veltrane::shared::core::LoginRequest request;
    std::string platform;
    // Everything is read before logIn(), which asks whether the message was valid.
    message >> request >> platform;
    StoredAccount* account = logIn(message, request, session, false);
    if (account == nullptr) {
        return;
    }
    Packet payload;
    // The stored name goes back, so a client that logged in as "anna" learns that the account is
    // spelt "Anna".
    payload << account->id << account->name;
    send(MessageType::LoginAccepted, payload, message.getSenderID());
}

void MasterServer::handleServerLogin(NetworkMessage& message, Session& session) {
    veltrane::shared::core::LoginRequest request;
    message >> request;
    StoredAccount* account = logIn(message, request, session, true);
    if (account == nullptr) {
        return;
    }
    Packet accepted;
    accepted << account->id;
    send(MessageType::LoginAccepted, accepted, message.getSenderID());
    // The game server's players may have reported their addresses before it was here.
    send(MessageType::AddressQuery, Packet(), message.getSenderID());
    // The lookup ignores letter case, so the names can differ only in that. The server is told the
    // stored spelling, after its log-in has been accepted.
    if (request.accountName != account->name) {
        Packet nameChanged;
        nameChanged << "pAccountName" << account->name;
        send(MessageType::NameChanged, nameChanged, message.getSenderID());
    }
}

// Shared by both kinds of log-in; gameServer decides which routes the session may use afterwards.
// A refusal leaves the session as it was, so an earlier log-in on the same connection stays in
// force.
StoredAccount* MasterServer::logIn(const NetworkMessage& message,
                                   const veltrane::shared::core::LoginRequest& request, Session& session,
                                   bool gameServer) {
    // The version comes before validity and proof, so that an outdated peer is told to update even
    // if the rest of its message cannot be used.
    if (outdated || !request.version.isCurrent()) {
        send(MessageType::OutdatedVersion, Packet(), message.getSenderID());
        return nullptr;
    }
    StoredAccount* account =
        message.isValid() ? checkProof(request.accountName, request.proof, session.challenge) : nullptr;
    const std::string connection = "connection=" + nuvra::core::toString(message.getSenderID());
    if (account == nullptr) {
        NUVRA_LOG("LoginRefused " + connection);
        send(MessageType::LoginRefused, refusal(), message.getSenderID());
        return nullptr;
    }
    NUVRA_LOG("LoginAccepted " + connection + " accountID=" + nuvra::core::toString(account->id));
    // A nonzero id is what marks the session as logged in. The challenge is kept, as account
    // updates and the profiles for game servers still need it.
    session.accountID = account->id;
    session.gameServer = gameServer;
    return account;
}

void MasterServer::handleNameCheck(NetworkMessage& message, Session&) {
    std::string name;
    message >> name;
    Packet payload;
    // True means that the name is taken, in whatever letter case.
    payload << (accounts.findByName(name) != nullptr);
    send(MessageType::NameCheck, payload, message.getSenderID());
}

void MasterServer::handleRegisterAccount(NetworkMessage& message, Session&) {
    veltrane::shared::core::AccountRegistration registration;
    message >> registration;
    if (outdated || !registration.version.isCurrent()) {
        send(MessageType::OutdatedVersion, Packet(), message.getSenderID());
        return;
    }
    // AccountStore::add() does not check the name, so it has to be free here. A tab in the e-mail
    // address, as in "a\tb", would give the stored line seven fields instead of six, and the next
    // load would skip the account.
    if (!message.isValid() ||
        !nuvra::core::matchRegex(registration.accountName, veltrane::shared::core::NamePattern) ||
        accounts.findByName(registration.accountName) != nullptr ||
        hasControlCharacters(registration.email)) {
        send(MessageType::RegisterRefused, Packet(), message.getSenderID());
        return;
    }
    accounts.add(registration.accountName, registration.passwordHash, registration.email);
    // Saved before the acceptance is sent. Registering does not log the session in; the peer still
    // has to send a log-in.
    accounts.save();
    NUVRA_LOG("Account \"" + registration.accountName + "\" registered.");
    send(MessageType::RegisterAccepted, Packet(), message.getSenderID());
}

void MasterServer::handleAccountInfoRequest(NetworkMessage& message, Session& session) {
    StoredAccount* account = accounts.findByID(session.accountID);
    Packet payload;
    payload << account->email;
    send(MessageType::AccountInfo, payload, message.getSenderID());
}

void MasterServer::handleUpdateAccount(NetworkMessage& message, Session& session) {
    veltrane::shared::core::AccountUpdate update;
    message >> update;
    StoredAccount* account = accounts.findByID(session.accountID);
    // A logged-in session is not enough: the current password must be proven again, against the
    // same challenge. The name comes from the session and not from the message, so a peer can
    // change only its own account.
    if (!message.isValid() || checkProof(account->name, update.proof, session.challenge) != account ||
        hasControlCharacters(update.email)) {
        send(MessageType::AccountUpdateRefused, refusal(), message.getSenderID());
        return;
    }
    if (update.newPasswordGiven) {
        // From here on, proofs on this connection must be made from the new digest, while the
        // challenge stays the same.
        account->digest = update.newPasswordHash;
    }
    // The address is replaced on every update, so a peer that changes only the password must send
    // the old address along.
    account->email = update.email;
    accounts.save();
    send(MessageType::AccountUpdated, Packet(), message.getSenderID());
}

void MasterServer::handleProfileRequest(NetworkMessage& message, Session&) {
    std::string name;
    message >> name;
    StoredAccount* account = accounts.findByName(name);
    // An unknown name is only logged; the peer gets no answer.
    if (account == nullptr) {
        NUVRA_WARNING("No account \"" + name + "\".");
        return;
    }
    Packet payload;
    payload << makeRecord(*account);
    send(MessageType::Profile, payload, message.getSenderID());
}

void MasterServer::handleGameList(NetworkMessage& message, Session&) {
    Packet payload;
    for (const auto& [connectionID, session] : sessions) {
        // Clients, and servers that have not reported a game yet, have no listing. The listings
        // follow one another in order of connection identifier, with no count before them, so no
        // games means an empty payload.
        if (session.listing) {
            payload << *session.listing;
        }
    }
    send(MessageType::GameList, payload, message.getSenderID());
}

// Introduces a client to the game server it names. The profile goes to that server's connection,
// not back to the client, and carries the client's challenge, which serves as the session key. An
// address that matches no listing is not remembered; the address queries sent to game servers make
// the clients report again.
void MasterServer::handleClientAddress(NetworkMessage& message, Session& session) {
    veltrane::shared::core::GameServerAddress address;
    message >> address;
    for (const auto& [connectionID, server] : sessions) {
        if (server.listing && server.listing->port == address.port &&
            isSameHost(server.listing->host, address.host)) {
            StoredAccount* account = accounts.findByID(session.accountID);
            Packet payload;
            payload << veltrane::shared::core::PlayerProfile{session.challenge, makeRecord(*account),
                                                             account->name};
            send(MessageType::Profile, payload, connectionID);
            return;
        }
    }
    NUVRA_WARNING("No game listed at \"" + address.host + ":" + nuvra::core::toString(address.port) + "\".");
}

void MasterServer::handleGameListingReport(NetworkMessage& message, Session& session) {
    veltrane::shared::core::GameListing listing;
    message >> listing;
    if (!message.isValid()) {
        NUVRA_WARNING("Invalid game listing.");
        return;
    }
    // Whatever the server wrote, it is reached where its report came from.
    listing.host = communicator.getRemoteHost(message.getSenderID());
    // One listing for each connection: a new report replaces the last one, while an invalid report
    // has left it untouched.
    session.listing = listing;
    NUVRA_LOG(describe(listing));
    // A player on the server's own machine reports his address only when the
    // server asks him, and the server asks only when this asks it: every
    // report that still names a player without an account is answered so.
    if (std::find(listing.accountIDs.begin(), listing.accountIDs.end(), 0u) != listing.accountIDs.end()) {
        send(MessageType::AddressQuery, Packet(), message.getSenderID());
    }
}

void MasterServer::handleGameStatisticsReport(NetworkMessage& message, Session&) {
    veltrane::shared::core::StatisticsReport report;
    message >> report;
    // The three lists are parallel and indexed together below, so their lengths must agree first.
    // Rating changes are checked and logged but not stored.
    if (!message.isValid() || report.victories.size() != report.accountIDs.size() ||
        report.ratingChanges.size() != report.accountIDs.size()) {
        NUVRA_WARNING("Invalid game statistics.");
        return;
    }
    for (std::size_t index = 0; index < report.accountIDs.size(); ++index) {
        // Ids without an account are passed over. With accounts 4, 9 and 12 reported, victories of
        // true, false and false, and no account 12, account 4 gains a victory and 9 a defeat.
        if (StoredAccount* account = accounts.findByID(report.accountIDs[index])) {
            count(report.victories[index] ? account->victories : account->defeats);
        }
    }
    // One save after the loop, as each one rewrites the whole file.
    accounts.save();
    NUVRA_LOG(describe(report));
}

// Changes no account; a valid report is only logged.
void MasterServer::handleRankedGameReport(NetworkMessage& message, Session&) {
    veltrane::shared::core::RankedGameReport report;
    message >> report;
    if (!message.isValid()) {
        NUVRA_WARNING("Invalid ranked game report.");
        return;
    }
    NUVRA_LOG(describe(report));
}

StoredAccount* MasterServer::checkProof(const std::string& accountName, const nuvra::system::SHA256& proof,
                                        const boost::uuids::uuid& challenge) {
    StoredAccount* account = accounts.findByName(accountName);
    if (account == nullptr) {
        return nullptr;
    }
    // The peer must hash the same bytes in the same order: the 32 raw bytes of the stored digest,
    // then the challenge as text. The digest itself is not sent at log-in.
    nuvra::system::SHA256 expected(nuvra::core::toRawString(account->digest.getData()) +
                                   nuvra::core::toString(challenge));
    // Takes the same time wherever the first difference lies, so the timing of a refusal tells
    // nothing about how much of the proof was right.
    bool matches =
        CRYPTO_memcmp(expected.getData().data(), proof.getData().data(), expected.getData().size()) == 0;
    return matches ? account : nullptr;
}

// The ranking is counted anew over all accounts at each call, so it reflects the latest reports
// without being stored.
veltrane::shared::core::PlayerAccount MasterServer::makeRecord(const StoredAccount& account) const {
    veltrane::shared::core::PlayerAccount record;
    record.accountID = account.id;
    record.defeats = account.defeats;
    record.ranking = accounts.getRanking(account);
    record.rating = RATING;
    record.victories = account.victories;
    return record;
}

bool MasterServer::isAccepted(const NetworkMessage& message, const Session& session, Sender sender) {
    bool loggedIn = session.accountID != 0;
    // Starts as false, so a sender kind added without a case of its own is refused. The initial
    // text of need is used for Nobody alone.
    bool accepted = false;
    const char* need = "another peer";
    switch (sender) {
        case Sender::Anyone:
            return true;
        case Sender::Client:
            accepted = loggedIn && !session.gameServer;
            need = "a logged-in client";
            break;
        case Sender::LoggedIn:
            accepted = loggedIn;
            need = "a logged-in connection";
            break;
        case Sender::GameServer:
            accepted = loggedIn && session.gameServer;
            need = "a logged-in game server";
            break;
        case Sender::Nobody:
            break;
    }
    if (!accepted) {
        NUVRA_WARNING("Message type " + nuvra::core::toString(message.getType()) + " of connection " +
                      nuvra::core::toString(message.getSenderID()) + " not accepted: only " + need +
                      " may send it.");
    }
    return accepted;
}

void MasterServer::send(unsigned short type, const Packet& payload, unsigned int connectionID) {
    communicator.sendMessage(type, payload, connectionID);
}

}  // namespace veltrane::master
