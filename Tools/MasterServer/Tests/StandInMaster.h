#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "Support/ChildProcess.h"
#include "Support/FrameClient.h"
#include "Support/TemporaryDirectory.h"

namespace veltrane::master::test {

using veltrane::test::ChildProcess;
using veltrane::test::Frame;
using veltrane::test::FrameClient;

// A peer of the stand-in with the challenge it was greeted with.
struct Peer {
    std::unique_ptr<FrameClient> client;
    boost::uuids::uuid challenge{};
    // The payload of LoginAccepted after a log-in through the stand-in's helpers.
    std::string loginAnswer;

    void send(std::uint16_t type, const nuvra::core::Packet& payload = nuvra::core::Packet());
    // The next frame, which must be of the type.
    Frame expect(std::uint16_t type);
};

// VeltraneMaster started as a child process on a free loopback port (unless
// the arguments name one), with its accounts in a file of its own.
class StandInMaster {
public:
    explicit StandInMaster(const std::vector<std::string>& extraArguments = {},
                           const std::string& accountsFile = "");
    ~StandInMaster();

    std::uint16_t getPort() const { return port; }
    const std::string& getAccountsFile() const { return accountsFile; }
    ChildProcess& getProcess() { return *process; }
    // Its standard output and error together.
    std::string getLog() const;

    // A new connection that has read its Challenge.
    Peer connect();
    // A new connection logged in with a registered account.
    Peer logIn(const std::string& name, const std::string& password);
    Peer logInAsGameServer(const std::string& name, const std::string& password);
    // Registers through a connection of its own.
    void registerAccount(const std::string& name, const std::string& password, const std::string& email = "");

private:
    std::unique_ptr<veltrane::test::TemporaryDirectory> directory;
    std::string accountsFile;
    std::unique_ptr<ChildProcess> process;
    std::uint16_t port = 0;
};

nuvra::core::Packet packetOf(const std::string& payload);
// The Base64 text of hashPassword, as a program keeps it in "pAccountPassword".
std::string passwordHashText(const std::string& name, const std::string& password);

}  // namespace veltrane::master::test
