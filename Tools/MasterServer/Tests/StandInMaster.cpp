/*
 * Starts VeltraneMaster as a child process and talks to it over loopback as a client or a game
 * server would. The constructor waits for the line that announces the port and reads the port from
 * it; each helper then opens its connection through connect(), whose Challenge goes into the
 * log-in proofs. A missing or unexpected frame is recorded as a test failure instead of thrown, so
 * the test goes on after it.
 */
#include "StandInMaster.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/System/Base64.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Shared/Core/AccountRegistration.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace veltrane::master::test {

namespace {

using veltrane::shared::core::MessageType;

// The text right before the port number, used both to wait for the start and to find the digits.
const std::string LISTENING = "Listening on 127.0.0.1:";

}  // namespace

void Peer::send(std::uint16_t type, const nuvra::core::Packet& payload) {
    client->send(type, payload.getData());
}

Frame Peer::expect(std::uint16_t type) {
    std::optional<Frame> frame = client->receive();
    if (!frame) {
        ADD_FAILURE() << "no frame of type " << type;
        // An empty frame lets callers read the payload without a check of their own; the failure
        // is already recorded.
        return Frame();
    }
    EXPECT_EQ(frame->type, type);
    return *frame;
}

StandInMaster::StandInMaster(const std::vector<std::string>& extraArguments, const std::string& file)
    : accountsFile(file) {
    // Without a file from the caller, the directory member keeps a temporary one alive as long as
    // this object. A caller's file outlives it, so a second instance can open the same accounts.
    if (accountsFile.empty()) {
        directory = std::make_unique<veltrane::test::TemporaryDirectory>();
        accountsFile = *directory / "accounts";
    }
    std::vector<std::string> arguments = {"--accounts-file=" + accountsFile};
    bool portGiven = false;
    for (const std::string& argument : extraArguments) {
        // Searching backwards from position 0 can match only there, which makes this a test for
        // the prefix.
        portGiven = portGiven || argument.rfind("--port=", 0) == 0;
        arguments.push_back(argument);
    }
    if (!portGiven) {
        // Port 0 lets the system pick a free port, so the real number is known only from the
        // output.
        arguments.push_back("--port=0");
    }
    process = std::make_unique<ChildProcess>(veltrane::test::programPath("VeltraneMaster"), arguments);
    if (!process->waitForOutput(LISTENING)) {
        throw std::runtime_error("VeltraneMaster did not start: " + getLog());
    }
    std::string output = process->getStandardOutput();
    // stoi stops at the first character that is no digit, so "5120." gives 5120.
    port = static_cast<std::uint16_t>(std::stoi(output.substr(output.find(LISTENING) + LISTENING.size())));
}

StandInMaster::~StandInMaster() { process->kill(); }

std::string StandInMaster::getLog() const {
    return process->getStandardOutput() + process->getStandardError();
}

Peer StandInMaster::connect() {
    Peer peer;
    peer.client = std::make_unique<FrameClient>("127.0.0.1", port);
    Frame challenge = peer.expect(MessageType::Challenge);
    // The size is checked before the copy because the array holds just 16 bytes; on a mismatch the
    // challenge stays nil.
    if (challenge.payload.size() == 16) {
        std::copy(challenge.payload.begin(), challenge.payload.end(), peer.challenge.begin());
    } else {
        ADD_FAILURE() << "challenge of " << challenge.payload.size() << " bytes";
    }
    return peer;
}

void StandInMaster::registerAccount(const std::string& name, const std::string& password,
                                    const std::string& email) {
    Peer peer = connect();
    nuvra::core::Packet payload;
    payload << veltrane::shared::core::AccountRegistration::create(name, password, email);
    peer.send(MessageType::RegisterAccount, payload);
    // Waiting for the answer ensures that the account exists when this returns and a test logs in
    // over another connection.
    peer.expect(MessageType::RegisterAccepted);
}

Peer StandInMaster::logIn(const std::string& name, const std::string& password) {
    Peer peer = connect();
    peer.send(MessageType::Login,
              veltrane::shared::core::writeLogin(veltrane::shared::core::LoginRequest::create(
                  name, passwordHashText(name, password), peer.challenge)));
    peer.loginAnswer = peer.expect(MessageType::LoginAccepted).payload;
    return peer;
}

Peer StandInMaster::logInAsGameServer(const std::string& name, const std::string& password) {
    Peer peer = connect();
    peer.send(MessageType::ServerLogin,
              veltrane::shared::core::writeServerLogin(veltrane::shared::core::LoginRequest::create(
                  name, passwordHashText(name, password), peer.challenge)));
    peer.loginAnswer = peer.expect(MessageType::LoginAccepted).payload;
    // Game servers are sent this query right after the log-in. Reading it here leaves the test's
    // own answers next in line.
    peer.expect(MessageType::AddressQuery);
    return peer;
}

nuvra::core::Packet packetOf(const std::string& payload) { return nuvra::core::Packet(payload); }

std::string passwordHashText(const std::string& name, const std::string& password) {
    return nuvra::system::Base64::encode(
        nuvra::core::toRawString(veltrane::shared::core::hashPassword(name, password).getData()));
}

}  // namespace veltrane::master::test
