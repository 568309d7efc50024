#include <boost/regex.hpp>
#include <map>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/Version.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using nuvra::network::NetworkMessage;
using nuvra::network::TCPClient;
using shared::core::MessageType;

nuvra::core::StringManager& getStrings() { return Singleton<nuvra::core::StringManager>::getInstance(); }

bool isOutdated() { return Singleton<shared::core::Version>::getInstance().isOutdated(); }

// The values this server gives the master server, each with the rule its
// settings file holds it to. The master server may correct these and nothing
// else: any other key could rewrite the server's password or a text.
const std::map<std::string, const boost::regex*>& getCorrectableSettings() {
    static const std::map<std::string, const boost::regex*> settings = {
        {"pAccountName", &shared::core::NamePattern},
        {"gServerName", &shared::core::ServerNamePattern},
    };
    return settings;
}

}  // namespace

void Server::handleChallenge(NetworkMessage& message) {
    boost::uuids::uuid challenge;
    message >> challenge;
    // The proof is the only form of the password hash that leaves the process.
    shared::core::LoginRequest request = shared::core::LoginRequest::create(
        getStrings().get("pAccountName"), getStrings().get("pAccountPassword"), challenge);
    Singleton<TCPClient>::getInstance().sendMessage(MessageType::ServerLogin,
                                                    shared::core::writeServerLogin(request), MASTER_SERVER);
    masterServerTimer.stop();
}

void Server::handleLoginAccepted(NetworkMessage& message) {
    unsigned int accountID = 0;
    message >> accountID;
    Singleton<shared::core::Account>::getInstance().setID(accountID);
    masterServerLoggedIn = true;
    if (!isOutdated()) {
        masterServerTimer.reset();
        masterServerTimer.start();
        sendGameListing();
    }
    sendUnsentStatistics();
    registerProcess();
}

void Server::handleLoginRefused(NetworkMessage& message) {
    NUVRA_LOG(getStrings().get("lAuthError"));
    NUVRA_LOG(shared::core::readFormattedText(message));
    state = QUITTING;
}

void Server::handleOutdatedVersion(NetworkMessage&) {
    Singleton<shared::core::Version>::getInstance().setOutdated(true);
    // The lobby ends on the mark in the next update; a game is played to its end.
    if (Singleton<shared::world::World>::getInstance().getTurn() == 0) {
        return;
    }
    announce({"lOutdatedVersion", {}});
    Singleton<TCPClient>::getInstance().disconnect(MASTER_SERVER);
    masterServerLoggedIn = false;
}

void Server::handleMasterServerConnectionLost(NetworkMessage&) {
    masterServerLoggedIn = false;
    if (Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("official")) {
        NUVRA_WARNING(getStrings().get("lMSUnreachable"));
    }
    // Also after a failed first attempt, when the timer has never run: a
    // server started before its master server must still get listed.
    if (!isOutdated()) {
        masterServerTimer.reset();
        masterServerTimer.start();
    }
}

void Server::handleNameChanged(NetworkMessage& message) {
    std::string key;
    std::string value;
    message >> key >> value;
    const auto& settings = getCorrectableSettings();
    auto setting = settings.find(key);
    if (!message.isValid() || setting == settings.end() ||
        !nuvra::core::matchRegex(value, *setting->second)) {
        return;
    }
    std::string previous = getStrings().get(key);
    getStrings().set(key, value);
    NUVRA_WARNING(key + " \"" + previous + "\" is invalid, changed to \"" + value + "\".");
}

void Server::updateMasterServerTimer(unsigned int elapsed) {
    masterServerTimer.update(elapsed);
    // An expired timer lists the game while connected, else starts an attempt
    // unless one is under way; a failed attempt starts the timer anew.
    if (!isOutdated() && masterServerTimer.isExpired()) {
        connectMasterServer();
    }
}

}  // namespace veltrane::server::core
