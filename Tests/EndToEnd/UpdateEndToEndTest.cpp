// The self-updater of the real VeltraneServer in installations laid out by
// Tools/install.sh, fed by the update host stand-in on 127.0.0.1:80: a
// publisher's signed lists made with "--generate-update", forged entries and
// forged or tampered lists among them, and the whole hand-over through the
// temporary copy and the restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/System/CRC.h"
#include "ProcessFiles.h"
#include "Support/BuildPaths.h"
#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateSigningKeys.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

namespace veltrane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Requests = std::vector<std::string>;

const std::string SERVER_LOG = "Logs/VeltraneServer.log";
const std::string GENERIC_LIST = "Generic.4.fl";
const std::string PROGRAM_LIST = "Linux-x86_64.4.fl";
const std::string GENERIC_URI = "/.updater/Generic/";
const std::string PROGRAM_URI = "/.updater/Linux-x86_64/";
// What an operator keeps in an installation and no update may touch.
const std::vector<std::string> KEPT_FILES = {"Config/UpdateKey.pem", "Config/Account.cfg",
                                             "Config/VeltraneServer.cfg", "Tools/VeltraneMaster",
                                             "Tools/VeltraneUpdateSigner"};

std::string checksumOf(const std::string& file) {
    return nuvra::core::toString(nuvra::system::CRC::computeCRC32(file));
}

// Runs Tools/install.sh into the tree, as an operator lays out an installation.
void layOut(const InstallationTree& tree) {
    ChildProcess install("/bin/bash",
                         {sourcePath("Tools/install.sh"),
                          fs::path(programPath("")).parent_path().parent_path().string(), tree.getRoot()});
    ASSERT_EQ(install.wait(), 0) << install.getStandardError();
}

bool waitUntilNoneRuns(const std::string& program) {
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!processesOf(program).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    return processesOf(program).empty();
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Every file of the installation but its logs, by path from the root.
std::map<std::string, std::string> contentsOf(const InstallationTree& tree) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(tree.getRoot())) {
        const std::string path = fs::relative(entry.path(), tree.getRoot()).generic_string();
        if (entry.is_regular_file() && path.rfind("Logs/", 0) != 0) {
            contents[path] = readWholeFile(entry.path().string());
        }
    }
    return contents;
}

// The one warning of a list that the trusted key did not sign.
std::string listRefusal(const std::string& listName) {
    return "Warning: Refused file list \"" + listName +
           "\": it does not carry the signature of the key in "
           "\"../Config/UpdateKey.pem\".";
}

// The warning of a list entry that no update may write.
std::string refusal(const std::string& key, const std::string& listName) {
    return "Warning: Refused file \"" + key + "\" in \"" + listName +
           "\": not below the folders this list updates.";
}

// An operator's installation with its trusted key, the server's account
// (mode 0600) and settings, and the update host the programs ask on port 80.
class UpdateEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(layOut(installation));
        installation.writeFile("Config/UpdateKey.pem", readWholeFile(keys.getPublicKey()));
        installation.writeFile("Config/Account.cfg",
                               "pAccountName = Host\npAccountPassword = b3BlcmF0b3IgaGFzaCBvZiBIb3N0\n");
        fs::permissions(installation.path("Config/Account.cfg"),
                        fs::perms::owner_read | fs::perms::owner_write);
        installation.writeFile("Config/VeltraneServer.cfg", "gServerName = Operator's Game\n");
        for (const std::string& file : KEPT_FILES) {
            kept.push_back(installation.readFile(file));
        }
    }

    void expectKeptFilesUnchanged() const {
        for (std::size_t index = 0; index < KEPT_FILES.size(); ++index) {
            EXPECT_EQ(installation.readFile(KEPT_FILES[index]), kept[index]) << KEPT_FILES[index];
        }
        struct stat account {};
        ASSERT_EQ(stat(installation.path("Config/Account.cfg").c_str(), &account), 0);
        EXPECT_EQ(account.st_mode & 0777, 0600u);
    }

    // Adds lines to a hosted list, each file also served, so that a request
    // for it would be answered, and signs the list again with the publisher's
    // key: even a list he signed updates only its own folders.
    void forge(const std::string& listName, const std::string& uri,
               const std::vector<std::string>& keys) const {
        std::string lines;
        for (const std::string& key : keys) {
            const std::string served = hosted / (uri.substr(1) + key);
            if (key.find("..") == std::string::npos && key[0] != '/') {
                fs::create_directories(fs::path(served).parent_path());
                writeWholeFile(served, "forged " + key);
                lines += key + " = " + checksumOf(served) + "\n";
            } else {
                lines += key + " = 1\n";
            }
        }
        writeWholeFile(
            hosted / listName,
            shared::core::UpdateSignature::removeTrailer(readWholeFile(hosted / listName)) + lines);
        ASSERT_TRUE(shared::core::UpdateSignature::append(hosted / listName, this->keys.getPrivateKey()));
    }

    // The first run of the installed server, without "--no-update".
    std::unique_ptr<ChildProcess> startServer() const {
        return installation.start("VeltraneServer",
                                  {"--run", "--loopback-only", "--port=" + std::to_string(findFreePort())});
    }

    // Starts the installed server while the host serves a list it must
    // refuse: one warning names the list, the server starts, and while it
    // runs every file of the installation but its logs is as it was. The log
    // of that run.
    std::string expectRefusedAtStart(const std::string& listName) const {
        const std::map<std::string, std::string> before = contentsOf(installation);
        fs::remove(installation.path(SERVER_LOG));
        auto server = startServer();
        EXPECT_TRUE(waitForFileText(installation.path(SERVER_LOG), "Lobby entered.", 60s))
            << installation.readFile(SERVER_LOG);
        const std::string log = installation.readFile(SERVER_LOG);
        EXPECT_EQ(countOf(log, listRefusal(listName)), 1u) << log;
        EXPECT_EQ(countOf(log, "Refused"), 1u) << log;
        EXPECT_EQ(contentsOf(installation), before);
        server->signal(SIGTERM);
        EXPECT_EQ(server->wait(), 0);
        return log;
    }

    TestLock portLock{"http-port-80"};
    TemporaryDirectory hosted;
    shared::core::test::UpdateHostStandIn host{hosted.getPath(), 80};
    shared::core::test::UpdateSigningKeys keys;
    InstallationTree installation{std::vector<std::string>{}};
    std::vector<std::string> kept;
};

// A publisher's installation: new program files signed with the tool and both
// lists generated by the server, then placed on the update host as the lists
// name them.
class PublishedUpdateEndToEndTest : public UpdateEndToEndTest {
protected:
    void SetUp() override {
        UpdateEndToEndTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(layOut(publisher));
        fs::create_directories(publisher.path("Linux-x86_64_Binaries"));
        fs::copy_file(programPath("VeltraneServer"), newProgram());
        publisher.writeFile("Data/Maps/First.txt", "a new map");
        auto signer = publisher.start("VeltraneUpdateSigner", {keys.getPrivateKey(), newProgram()});
        ASSERT_EQ(signer->wait(), 0) << signer->getStandardError();
        for (const char* platform : {"Linux-x86_64", "Generic"}) {
            auto generator =
                publisher.start("VeltraneServer", {"--run", std::string("--generate-update=") + platform,
                                                   "--signing-key=" + keys.getPrivateKey()});
            ASSERT_EQ(generator->wait(), 0) << publisher.readFile(SERVER_LOG);
            fs::copy_file(publisher.path("Binaries/" + std::string(platform) + ".4.fl"),
                          hosted / (std::string(platform) + ".4.fl"));
            fs::create_directories(hosted / ".updater");
            fs::copy(publisher.path("Binaries/" + std::string(platform)),
                     hosted / (".updater/" + std::string(platform)), fs::copy_options::recursive);
        }
    }

    std::string newProgram() const { return publisher.path("Linux-x86_64_Binaries/VeltraneServer"); }

    InstallationTree publisher{std::vector<std::string>{}};
};

TEST_F(PublishedUpdateEndToEndTest, UpdateReplacesOnlyWhatItPublishes) {
    const std::vector<std::string> forgedData = {
        "Config/UpdateKey.pem",         "Config/Account.cfg",     "Logs/x", "../outside", "/etc/x",
        "Data/../Config/UpdateKey.pem", "Binaries/VeltraneServer"};
    const std::vector<std::string> forgedPrograms = {"Config/VeltraneServer.cfg", "Tools/VeltraneMaster",
                                                     "Data/Maps/First.txt"};
    forge(GENERIC_LIST, GENERIC_URI, forgedData);
    forge(PROGRAM_LIST, PROGRAM_URI, forgedPrograms);
    // An installed client holds the temporary copy in its wait while files are planted.
    fs::remove(installation.path("Binaries/Veltrane"));
    fs::copy_file("/usr/bin/sleep", installation.path("Binaries/Veltrane"));
    auto client = installation.start("Veltrane", {"60"});

    auto first = startServer();
    ASSERT_EQ(first->wait(60s), 0) << installation.readFile(SERVER_LOG);
    const std::string downloadLog = installation.readFile("Logs/DownloadUpdate.log");
    for (const std::string& key : forgedData) {
        EXPECT_EQ(countOf(downloadLog, refusal(key, GENERIC_LIST)), 1u) << key << "\n" << downloadLog;
    }
    for (const std::string& key : forgedPrograms) {
        EXPECT_EQ(countOf(downloadLog, refusal(key, PROGRAM_LIST)), 1u) << key << "\n" << downloadLog;
    }
    EXPECT_EQ(countOf(downloadLog, "Downloading \""), 2u) << downloadLog;
    EXPECT_EQ(installation.readFile("Temp/Update.files"), "Data/Maps/First.txt\nBinaries/VeltraneServer\n");
    installation.writeFile("Temp/Data/Planted.txt", "planted");
    installation.writeFile("Temp/Config/UpdateKey.pem", "planted key");
    installation.writeFile("Temp/Tools/VeltraneMaster", "planted tool");
    client->kill();

    ASSERT_TRUE(waitForFileText(installation.path(SERVER_LOG), "Lobby entered.", 60s))
        << installation.readFile("Logs/ApplyUpdate.log") << installation.readFile(SERVER_LOG);
    // Only the lists and the two published files were ever asked for.
    EXPECT_EQ(host.getRequests(),
              (Requests{"/" + GENERIC_LIST, "/" + PROGRAM_LIST, GENERIC_URI + "Data/Maps/First.txt",
                        PROGRAM_URI + "Binaries/VeltraneServer", "/" + GENERIC_LIST, "/" + PROGRAM_LIST}));
    const std::string applyLog = installation.readFile("Logs/ApplyUpdate.log");
    EXPECT_EQ(countOf(applyLog, "Updating \""), 2u) << applyLog;
    EXPECT_EQ(countOf(applyLog, "Updating \"../../Data/Maps/First.txt\" (1/2)..."), 1u) << applyLog;
    EXPECT_EQ(countOf(applyLog, "Updating \"../../Binaries/VeltraneServer\" (2/2)..."), 1u) << applyLog;
    expectKeptFilesUnchanged();
    EXPECT_EQ(installation.readFile("Data/Maps/First.txt"), "a new map");
    EXPECT_EQ(installation.readFile("Binaries/VeltraneServer"), readWholeFile(newProgram()));
    EXPECT_EQ(installation.readFile("Data/Languages/English.lng"),
              readWholeFile(sourcePath("Data/Languages/English.lng")));
    for (const char* absent : {"Data/Planted.txt", "Logs/x", "Temp"}) {
        EXPECT_FALSE(installation.exists(absent)) << absent;
    }
    EXPECT_FALSE(fs::exists(fs::path(installation.getRoot()).parent_path() / "outside"));
    const std::string restartLog = installation.readFile(SERVER_LOG);
    EXPECT_EQ(countOf(restartLog, "Update detected."), 0u) << restartLog;
    EXPECT_EQ(countOf(restartLog, ": Error: "), 0u) << restartLog;

    // The restarted server runs on by itself; the operator's tools still work.
    const std::vector<pid_t> restarted = processesOf(installation.path("Binaries/VeltraneServer"));
    ASSERT_EQ(restarted.size(), 1u);
    ::kill(restarted.front(), SIGTERM);
    EXPECT_TRUE(waitUntilNoneRuns(installation.path("Binaries/VeltraneServer")));
    auto master = installation.start("VeltraneMaster",
                                     {"--accounts-file=../Config/VeltraneMaster.accounts", "--port=0"});
    EXPECT_TRUE(master->waitForOutput("Listening on 127.0.0.1:"))
        << master->getStandardOutput() << master->getStandardError();
}

TEST_F(UpdateEndToEndTest, ProgramFileWithoutTheInstalledKeysSignatureEndsTheUpdate) {
    shared::core::test::UpdateSigningKeys otherKeys;
    TemporaryDirectory scratch;
    scratch.writeFile("libvel.so", "library signed by somebody else");
    auto signer =
        installation.start("VeltraneUpdateSigner", {otherKeys.getPrivateKey(), scratch / "libvel.so"});
    ASSERT_EQ(signer->wait(), 0) << signer->getStandardError();
    hosted.writeFile(GENERIC_LIST, "Host = http://127.0.0.1\nURI = " + GENERIC_URI + "\n");
    ASSERT_TRUE(shared::core::UpdateSignature::append(hosted / GENERIC_LIST, keys.getPrivateKey()));
    hosted.writeFile(PROGRAM_URI.substr(1) + "Binaries/libvel.so", scratch.readFile("libvel.so"));
    hosted.writeFile(PROGRAM_LIST, "Host = http://127.0.0.1\nURI = " + PROGRAM_URI +
                                       "\nBinaries/libvel.so = " + checksumOf(scratch / "libvel.so") + "\n");
    forge(PROGRAM_LIST, PROGRAM_URI, {"Config/UpdateKey.pem", "Tools/VeltraneUpdateSigner"});

    auto first = startServer();
    EXPECT_EQ(first->wait(60s), 1) << installation.readFile(SERVER_LOG);
    const std::string log = installation.readFile(SERVER_LOG);
    EXPECT_EQ(countOf(log, "Error: Signature of file \"Binaries/libvel.so\" is not valid."), 1u) << log;
    EXPECT_EQ(countOf(log, refusal("Config/UpdateKey.pem", PROGRAM_LIST)), 1u) << log;
    EXPECT_EQ(countOf(log, refusal("Tools/VeltraneUpdateSigner", PROGRAM_LIST)), 1u) << log;
    EXPECT_EQ(host.getRequests(),
              (Requests{"/" + GENERIC_LIST, "/" + PROGRAM_LIST, PROGRAM_URI + "Binaries/libvel.so"}));
    EXPECT_FALSE(installation.exists("Temp/Binaries/libvel.so"));
    EXPECT_FALSE(installation.exists("Temp/Update.files"));
    EXPECT_FALSE(installation.exists("Binaries/libvel.so"));
    EXPECT_FALSE(installation.exists("Logs/DownloadUpdate.log"));
    expectKeptFilesUnchanged();
}

// The publisher's lists, changed on the way: each is refused with one
// warning before anything of it is read, nothing is fetched or touched, and
// the installed server starts as it is.
TEST_F(PublishedUpdateEndToEndTest, ATamperedListIsRefusedAndTheInstallationStartsAsItIs) {
    shared::core::test::UpdateSigningKeys otherKeys;
    const std::string published = readWholeFile(hosted / PROGRAM_LIST);
    const std::string text = shared::core::UpdateSignature::removeTrailer(published);
    struct Case {
        std::string name;
        std::string list;
    };
    std::string changed = published;
    changed[text.find("Binaries/VeltraneServer")] = 'b';
    const Case cases[] = {
        {"one byte changed", changed},
        {"signature removed", text},
        {"signed with another key", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeWholeFile(hosted / PROGRAM_LIST, c.list);
        if (c.list.empty()) {
            writeWholeFile(hosted / PROGRAM_LIST, text);
            ASSERT_TRUE(
                shared::core::UpdateSignature::append(hosted / PROGRAM_LIST, otherKeys.getPrivateKey()));
        }
        const std::size_t requests = host.getRequests().size();
        expectRefusedAtStart(PROGRAM_LIST);
        const Requests all = host.getRequests();
        EXPECT_EQ(Requests(all.begin() + static_cast<long>(requests), all.end()),
                  (Requests{"/" + GENERIC_LIST, "/" + PROGRAM_LIST}));
    }
}

// Lists that whoever answers for the update host made up, unsigned: one
// that names none of the installed files, after an update whose temporary
// directory is still there and with a checksum cache, so that the clean-up
// would remove everything unlisted; and one naming the trusted key.
TEST_F(UpdateEndToEndTest, AForgedUnsignedListNeitherRemovesNorWritesAnything) {
    struct Case {
        std::string name;
        std::string genericFiles;
    };
    const Case cases[] = {
        {"leaves out every installed file", ""},
        {"names the trusted key", "Config/UpdateKey.pem = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hosted.writeFile(GENERIC_LIST,
                         "Host = http://127.0.0.1\nURI = " + GENERIC_URI + "\n" + c.genericFiles);
        hosted.writeFile(PROGRAM_LIST, "Host = http://127.0.0.1\nURI = " + PROGRAM_URI + "\n");
        installation.writeFile("Temp/Data/Maps/Left.txt", "left by the last update");
        installation.writeFile("Logs/Checksums.cache", "Data/Gone.txt = 1\n");
        const std::string log = expectRefusedAtStart(GENERIC_LIST);
        EXPECT_EQ(countOf(log, "Removing"), 0u) << log;
        EXPECT_EQ(installation.readFile("Logs/Checksums.cache"), "Data/Gone.txt = 1\n");
        EXPECT_EQ(installation.readFile("Data/Languages/English.lng"),
                  readWholeFile(sourcePath("Data/Languages/English.lng")));
    }
    EXPECT_EQ(host.getRequests(), (Requests{"/" + GENERIC_LIST, "/" + GENERIC_LIST}));
}

}  // namespace
}  // namespace veltrane::test
