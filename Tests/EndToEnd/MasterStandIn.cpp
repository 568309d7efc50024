/*
 * Runs VeltraneMaster as a child process for end-to-end tests and judges what it did by the text
 * it prints. Accounts get into a file through separate short runs of the same program, can have
 * their results edited there, and reach the server run by the file's path. Queries read the output
 * afresh on each call, and the waits repeat those queries until they hold or the time is up. The
 * process exists only from start onwards, so stop, the queries and the waits must come after it.
 */
#include "MasterStandIn.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Support/BuildPaths.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TextLines.h"

namespace veltrane::test {

namespace {

// The condition is tested before the clock, so it is tried even with a zero timeout, and once more
// at the end to catch a change during the last sleep. It should stay true once met, because the
// returned value comes from that extra call.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

}  // namespace

std::string addMasterAccount(const std::string& accountsFile, const std::string& name,
                             const std::string& password) {
    ChildProcess adding(programPath("VeltraneMaster"),
                        {"--accounts-file=" + accountsFile, "--add-account=" + name},
                        ChildProcess::Options{"", {}, password + "\n"});
    EXPECT_EQ(adding.wait(), 0) << adding.getStandardOutput();
    std::vector<std::string> lines = linesOf(adding.getStandardOutput());
    // The hash is the last line printed. With no output it is empty and passes the check below, so
    // only the exit status can reveal that failure; the expectations record failures without
    // stopping the caller.
    std::string hash = lines.empty() ? "" : lines.back();
    // A settings file cuts a value at "//".
    EXPECT_EQ(hash.find("//"), std::string::npos) << "choose another password for " << name;
    return hash;
}

std::string MasterStandIn::addAccount(const std::string& name, const std::string& password) {
    return addMasterAccount(accountsFile, name, password);
}

void MasterStandIn::setResults(const std::string& name, unsigned int victories, unsigned int defeats) {
    // One account a line: identifier, name, digest, e-mail, victories and defeats, tab-separated.
    std::vector<std::string> lines = linesOf(readWholeFile(accountsFile));
    bool found = false;
    for (std::string& line : lines) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');) {
            fields.push_back(field);
        }
        // Lines without exactly six fields are written back as they were. With | for a tab,
        // results of 3 and 1 turn "7|ann|H||0|0" into "7|ann|H||3|1"; the empty e-mail still
        // counts as a field.
        if (fields.size() == 6 && fields[1] == name) {
            fields[4] = std::to_string(victories);
            fields[5] = std::to_string(defeats);
            line = fields[0];
            for (std::size_t index = 1; index < fields.size(); ++index) {
                line += "\t" + fields[index];
            }
            found = true;
        }
    }
    EXPECT_TRUE(found) << "no account " << name;
    // Rewritten in place, so that it keeps its owner-only mode.
    std::ofstream file(accountsFile, std::ios::trunc);
    for (const std::string& line : lines) {
        file << line << "\n";
    }
}

void MasterStandIn::start(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"--accounts-file=" + accountsFile};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // On a restart the new process is created before the old object is released, so stop must have
    // run first, or both would want the same port.
    process = std::make_unique<ChildProcess>(programPath("VeltraneMaster"), arguments);
    if (!process->waitForOutput("Listening on 127.0.0.1:5120.")) {
        throw std::runtime_error("VeltraneMaster did not start: " + process->getStandardOutput() +
                                 process->getStandardError());
    }
}

void MasterStandIn::stop() {
    process->signal(SIGTERM);
    EXPECT_EQ(process->wait(), 0);
}

std::string MasterStandIn::getOutput() const {
    return process->getStandardOutput() + process->getStandardError();
}

std::vector<std::string> MasterStandIn::getRecords(const std::string& kind) const {
    std::vector<std::string> records;
    for (const std::string& line : linesOf(process->getStandardOutput())) {
        // The match must begin at position 0, and the added space keeps a kind "Game" from
        // matching a "GameListingReport" line.
        if (line.rfind(kind + " ", 0) == 0) {
            records.push_back(line);
        }
    }
    return records;
}

bool MasterStandIn::waitForRecords(const std::string& kind, std::size_t count,
                                   std::chrono::milliseconds timeout) const {
    // Counts from the start of the run, not from this call, so records already printed satisfy it
    // at once.
    return waitUntil([&] { return getRecords(kind).size() >= count; }, timeout);
}

bool MasterStandIn::waitForRecord(const std::string& kind, const std::string& text,
                                  std::chrono::milliseconds timeout) const {
    return waitUntil(
        [&] {
            for (const std::string& record : getRecords(kind)) {
                if (record.find(text) != std::string::npos) {
                    return true;
                }
            }
            return false;
        },
        timeout);
}

}  // namespace veltrane::test
