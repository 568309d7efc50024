#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

namespace veltrane::test {

constexpr std::uint16_t MASTER_SERVER_PORT = 5120;
// The log-in after a restart of the master server waits for the listing interval.
constexpr std::chrono::seconds RECONNECTION{15};

// Stores the account in the accounts file with VeltraneMaster's
// "--add-account", as an operator does, and returns the Base64 text of its
// password hash.
std::string addMasterAccount(const std::string& accountsFile, const std::string& name,
                             const std::string& password);

// VeltraneMaster on the master-server port, its accounts in a file of the
// test's own directory, so that it can be stopped and started again with them.
// Tests that use it hold TestLock("master-port").
class MasterStandIn {
public:
    // Stores the account and returns the Base64 text of its password hash.
    std::string addAccount(const std::string& name, const std::string& password);
    // Gives a stored account the results of games it has played; before start.
    void setResults(const std::string& name, unsigned int victories, unsigned int defeats);

    void start(const std::vector<std::string>& options = {});
    void stop();

    // Everything it has written to its standard output and error so far.
    std::string getOutput() const;
    // The decoded records of one kind ("GameListingReport", ...) this run has received.
    std::vector<std::string> getRecords(const std::string& kind) const;
    bool waitForRecords(const std::string& kind, std::size_t count,
                        std::chrono::milliseconds timeout = RECONNECTION) const;
    // Waits for a record of the kind that holds the text (" port=17001 ", say).
    bool waitForRecord(const std::string& kind, const std::string& text,
                       std::chrono::milliseconds timeout = RECONNECTION) const;

private:
    TemporaryDirectory directory;
    std::string accountsFile = directory / "accounts";
    std::unique_ptr<ChildProcess> process;
};

}  // namespace veltrane::test
