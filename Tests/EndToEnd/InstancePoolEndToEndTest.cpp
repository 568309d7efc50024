#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AccountClient.h"
#include "LobbyClient.h"
#include "MasterStandIn.h"
#include "ProcessFiles.h"
#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"
#include "Support/LoopbackListener.h"
#include "Support/TestLock.h"
#include "Support/TextLines.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

const std::string BLOCK_PREFIX = "/dev/shm/VeltraneServerInstancesControl";
const std::string DEFAULT_SETTINGS_FILE = "VeltraneServer.cfg";
constexpr unsigned int POOL_SLOTS = 32;

// A settings file's name as its pool's block name holds it: each character a
// signed byte, in lower-case hexadecimal without padding.
std::string hexName(const std::string& text) {
    std::string hex;
    char digits[16];
    for (char character : text) {
        std::snprintf(digits, sizeof(digits), "%x", static_cast<int>(static_cast<signed char>(character)));
        hex += digits;
    }
    return hex;
}

bool exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

bool isFree(std::uint16_t port) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return free;
}

// The first of three consecutive free ports, below the range from which the
// system hands out ports to sockets bound to port 0 and to outgoing
// connections (32768 and up by default): a port that an instance takes only
// later cannot meanwhile go to a socket of another test running beside this one.
std::uint16_t findFreePorts() {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> first(20000, 32700);
    for (;;) {
        auto port = static_cast<std::uint16_t>(first(random));
        if (isFree(port) && isFree(static_cast<std::uint16_t>(port + 1)) &&
            isFree(static_cast<std::uint16_t>(port + 2))) {
            return port;
        }
    }
}

// The bytes of a pool's block, straight from /dev/shm.
struct Block {
    std::array<unsigned char, 168> bytes{};

    unsigned char idle(unsigned int slot) const { return bytes[slot]; }
    pid_t pid(unsigned int slot) const { return static_cast<pid_t>(word(32 + 4 * slot)); }
    std::uint32_t lockWord() const { return word(164); }
    std::uint32_t word(std::size_t offset) const {
        std::uint32_t value;
        std::memcpy(&value, &bytes[offset], sizeof(value));
        return value;
    }
};

Block readBlock(const std::string& path) {
    Block block;
    std::string contents = readWhole(path);
    std::copy_n(contents.begin(), std::min(contents.size(), block.bytes.size()), block.bytes.begin());
    return block;
}

// The processes whose parent is the process, from the fourth field of each /proc/<pid>/stat.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* directory = opendir("/proc");
    for (dirent* entry = readdir(directory); entry != nullptr; entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string status = readWhole("/proc/" + name + "/stat");
        std::istringstream fields(status.substr(std::min(status.rfind(')') + 1, status.size())));
        char state = 0;
        pid_t parentID = 0;
        if (fields >> state >> parentID && parentID == parent) {
            children.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    closedir(directory);
    return children;
}

// One instance the test started, in an installation tree of its own. The
// instances it starts itself run in that tree too.
struct Instance {
    InstallationTree tree;
    std::string stem;  // of the settings file, which names the logs
    std::vector<std::string> arguments;
    std::unique_ptr<ChildProcess> process;

    pid_t pid() const { return process->getPid(); }
    // suffix: "" for the instance's own log, ".2" for the one of the instance it started in slot 1.
    std::string logPath(const std::string& suffix = "") const {
        return tree.path("Logs/" + stem + suffix + ".log");
    }
    std::string readLog(const std::string& suffix = "") const { return readWhole(logPath(suffix)); }
    bool waitForLog(const std::string& text, const std::string& suffix = "") const {
        return waitForFileText(logPath(suffix), text);
    }
};

// The instances of pools, each started in an installation tree of its own;
// the settings file name is unique to the test, and so is the pool's block.
class InstancePoolEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        usePool("Pool" + std::to_string(getpid()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg");
    }

    void TearDown() override {
        stopPools();
        defaultBlockLock.reset();
    }

    // The pool of that settings file ("": none, the default block) becomes the
    // one the next instances join, on new ports.
    virtual void usePool(const std::string& file) {
        settingsFile = file;
        if (file.empty() && !defaultBlockLock) {
            defaultBlockLock.emplace("VeltraneServerInstancesControl");
        }
        blockPaths.push_back(blockPath(file));
        basePort = findFreePorts();
    }

    // Ends every instance, also those that instances started, and removes the blocks.
    void stopPools() {
        std::vector<std::string> roots;
        for (const auto& instance : instances) {
            roots.push_back(std::filesystem::weakly_canonical(instance->tree.getRoot()).string());
        }
        for (const std::string& path : blockPaths) {
            Block block = readBlock(path);
            for (unsigned int slot = 0; slot < POOL_SLOTS; ++slot) {
                if (block.pid(slot) > 0 && runsInside(block.pid(slot), roots)) {
                    ::kill(block.pid(slot), SIGKILL);
                }
            }
        }
        instances.clear();
        for (const std::string& path : blockPaths) {
            unlink(path.c_str());
        }
        blockPaths.clear();
    }

    static bool runsInside(pid_t pid, const std::vector<std::string>& roots) {
        std::error_code unreadable;
        std::string directory =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", unreadable).string();
        return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
            return !unreadable && directory.rfind(root, 0) == 0;
        });
    }

    static std::string blockPath(const std::string& file) { return BLOCK_PREFIX + hexName(file); }
    Block readPool() const { return readBlock(blockPath(settingsFile)); }

    // Starts an instance with the arguments in a new tree, whose settings file
    // (the default one when file is empty) holds settings.
    Instance& launchWith(const std::vector<std::string>& arguments, const std::string& file) {
        auto instance = std::make_unique<Instance>();
        const std::string fileName = file.empty() ? DEFAULT_SETTINGS_FILE : file;
        instance->stem = std::filesystem::path(fileName).stem().string();
        instance->arguments = arguments;
        if (!settings.empty()) {
            instance->tree.writeFile("Config/" + fileName, settings);
        }
        instance->process = instance->tree.start("VeltraneServer", arguments);
        instances.push_back(std::move(instance));
        return *instances.back();
    }

    // An instance of the pool on the loopback interface only, without a master server.
    Instance& launch(const std::string& maxInstances, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments = {"--run",
                                              "--no-update",
                                              "--loopback-only",
                                              "--max-instances=" + maxInstances,
                                              "--settings-file=" + settingsFile,
                                              "--port=" + std::to_string(basePort)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return launchWith(arguments, settingsFile);
    }

    // As launch, and waits until its log has the text.
    Instance& start(const std::string& maxInstances, const std::string& awaited,
                    const std::vector<std::string>& extra = {}) {
        Instance& instance = launch(maxInstances, extra);
        EXPECT_TRUE(instance.waitForLog(awaited)) << instance.readLog();
        return instance;
    }

    std::string usingPort(unsigned int slot) const {
        return "Using port " + std::to_string(basePort + slot) + "...";
    }

    // The lobby's name for a joining client.
    static std::optional<std::string> joinedServerName(std::uint16_t port) {
        LobbyClient client(port);
        for (const Frame& frame : client.join("Falcon", "", SERVER_NAME)) {
            if (frame.type == SERVER_NAME) {
                return frame.payload;
            }
        }
        return std::nullopt;
    }

    std::uint16_t basePort = 0;
    std::string settingsFile;
    std::string settings;  // written into the settings file of each new tree
    std::optional<TestLock> defaultBlockLock;
    std::vector<std::string> blockPaths;
    std::vector<std::unique_ptr<Instance>> instances;
};

TEST_F(InstancePoolEndToEndTest, InstancesTakeConsecutivePortsAndACrashedOnesSlotIsTakenAgain) {
    start("3", usingPort(0));
    Instance& second = start("3", usingPort(1));
    ASSERT_TRUE(second.waitForLog("Lobby entered.")) << second.readLog();
    EXPECT_TRUE(exists(blockPath(settingsFile)));

    second.process->signal(SIGKILL);
    second.process->wait();
    Instance& third = start("3", usingPort(1));
    ASSERT_TRUE(third.waitForLog("Lobby entered.")) << third.readLog();
    EXPECT_TRUE(instances[0]->process->isRunning());
}

TEST_F(InstancePoolEndToEndTest, InstancesStartedTogetherTakeDifferentSlots) {
    Instance& first = launch("2");
    Instance& second = launch("2");
    for (Instance* instance : {&first, &second}) {
        ASSERT_TRUE(instance->waitForLog("Lobby entered.")) << instance->readLog();
    }
    bool firstHasSlot0 = first.readLog().find(usingPort(0)) != std::string::npos;
    EXPECT_NE((firstHasSlot0 ? second : first).readLog().find(usingPort(1)), std::string::npos)
        << first.readLog() << second.readLog();
    EXPECT_NE((firstHasSlot0 ? first : second).readLog().find(usingPort(0)), std::string::npos)
        << first.readLog() << second.readLog();
}

// An operator's wrong value gets one plain line on the terminal; the log has
// the error line, and no block of the pool is left behind.
TEST_F(InstancePoolEndToEndTest, ABadStartEndsWithAPlainLineAndLeavesNoBlock) {
    struct Case {
        std::string maxInstances;
        std::vector<std::string> extra;
        std::string option;
        std::string line;
    };
    const std::string count = "\" for --max-instances: expected a number from 1 to 32.";
    const std::string port = "\" for --port: expected a port number from 0 to 65535.";
    const std::vector<Case> cases = {
        {"x", {}, "--max-instances", "Invalid value \"x" + count},
        {"40", {}, "--max-instances", "Invalid value \"40" + count},
        {"2", {"--port=abc"}, "--port", "Invalid value \"abc" + port},
        {"2", {"--port=99999"}, "--port", "Invalid value \"99999" + port},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.line);
        Instance& failed = launch(each.maxInstances, each.extra);
        EXPECT_EQ(failed.process->wait(), 1);
        std::string errors = failed.process->getStandardError();
        EXPECT_EQ(linesHolding(errors, each.option), std::vector<std::string>{each.line}) << errors;
        EXPECT_EQ(errors.find("Exception thrown"), std::string::npos) << errors;
        EXPECT_NE(failed.readLog().find(": Error: " + each.line + "\n"), std::string::npos)
            << failed.readLog();
        EXPECT_TRUE(failed.tree.exists("Logs/VeltraneServer.error.log"));
        EXPECT_FALSE(exists(blockPath(settingsFile)));
    }

    // Both slots are free: the failed instances kept none.
    start("2", usingPort(0));
    start("2", usingPort(1));
}

TEST_F(InstancePoolEndToEndTest, TheLastInstanceOfAPoolRemovesItsBlock) {
    Instance& first = start("2", "Lobby entered.");
    const std::uint16_t takenPort = static_cast<std::uint16_t>(basePort + 1);
    LoopbackListener occupant(takenPort);
    // The first still runs, so the block stays when its neighbour fails.
    EXPECT_EQ(start("2", "Could not initialize server.").process->wait(), 0);
    EXPECT_TRUE(exists(blockPath(settingsFile)));

    first.process->signal(SIGKILL);
    first.process->wait();
    EXPECT_EQ(
        start("2", "Could not initialize server.", {"--port=" + std::to_string(takenPort)}).process->wait(),
        0);
    EXPECT_FALSE(exists(blockPath(settingsFile)));
}

// Each instance stopped by a signal gives its slot up and writes its
// settings; the last one takes the pool's block with it.
TEST_F(InstancePoolEndToEndTest, SignalledInstancesQuitNormallyAndTheLastRemovesTheBlock) {
    Instance& first = start("2", usingPort(0));
    Instance& second = start("2", usingPort(1));
    ASSERT_TRUE(second.waitForLog("Lobby entered.")) << second.readLog();

    first.process->signal(SIGTERM);
    EXPECT_EQ(first.process->wait(), 0) << first.readLog();
    Block block = readPool();
    EXPECT_EQ(block.pid(0), 0);
    EXPECT_EQ(block.pid(1), second.pid());

    second.process->signal(SIGINT);
    EXPECT_EQ(second.process->wait(), 0) << second.readLog();
    EXPECT_FALSE(exists(blockPath(settingsFile)));
    for (Instance* instance : {&first, &second}) {
        const std::string settings = instance->tree.readFile("Config/" + settingsFile);
        EXPECT_EQ(countOf(settings, " = "), 23u) << settings;
        EXPECT_NE(settings.find("wTurnTimeLimit = 3\n"), std::string::npos) << settings;
        EXPECT_NE(instance->readLog().find("] Quit.\n"), std::string::npos) << instance->readLog();
    }
}

TEST_F(InstancePoolEndToEndTest, ALockLeftByAnEndedProcessIsTakenOver) {
    ChildProcess ended("/bin/true", {});
    ASSERT_EQ(ended.wait(), 0);
    Block prepared;
    std::fill_n(prepared.bytes.begin(), POOL_SLOTS, 1);
    const auto holder = static_cast<std::uint32_t>(ended.getPid());
    std::memcpy(&prepared.bytes[164], &holder, sizeof(holder));
    std::ofstream(blockPath(settingsFile), std::ios::binary)
        .write(reinterpret_cast<const char*>(prepared.bytes.data()), prepared.bytes.size());

    Instance& instance = start("2", "Lobby entered.");
    Block block = readPool();
    EXPECT_EQ(block.lockWord(), 0u);
    EXPECT_EQ(block.pid(0), instance.pid());
}

TEST_F(InstancePoolEndToEndTest, DifferentSettingsFilesFormSeparatePools) {
    // The blocks of "A.cfg" and "B.cfg"; a character above 127 widens to eight digits.
    EXPECT_EQ(hexName("A.cfg"), "412e636667");
    EXPECT_EQ(hexName("B.cfg"), "422e636667");
    EXPECT_EQ(hexName("\xc3"), "ffffffc3");

    const std::string first = settingsFile;
    const std::uint16_t firstPort = basePort;
    Instance& one = start("2", "Lobby entered.");
    usePool("\xc3\xa9" + first);
    Instance& other = start("2", "Lobby entered.");
    for (Instance* instance : {&one, &other}) {
        EXPECT_TRUE(
            instance->waitForLog("Using port " + std::to_string(instance == &one ? firstPort : basePort)))
            << instance->readLog();
    }
    EXPECT_EQ(readBlock(blockPath(first)).pid(0), one.pid());
    EXPECT_EQ(readBlock(blockPath(settingsFile)).pid(0), other.pid());
    for (std::uint16_t port : {firstPort, basePort}) {
        EXPECT_EQ(joinedServerName(port), text("Veltrane Game 1")) << port;
    }
}

// Pools whose instances log in to the master stand-in with the host's
// account, so that the players it verifies make them busy.
class InstancePoolMasterEndToEndTest : public InstancePoolEndToEndTest {
protected:
    void SetUp() override {
        InstancePoolEndToEndTest::SetUp();
        hostHash = standIn.addAccount("Host", "harbour light");
        for (const char* name : {"Raven", "Heron", "Finch", "Wren"}) {
            hashes[name] = standIn.addAccount(name, std::string(name) + " flies at dusk");
        }
        standIn.start();
    }

    void usePool(const std::string& file) override {
        InstancePoolEndToEndTest::usePool(file);
        settings = "gServerPort = " + std::to_string(basePort) + "\n";
    }

    // An instance of the pool with the host's account, listed at the stand-in.
    Instance& startHost() {
        std::vector<std::string> arguments = {"--run", "--no-update", "--max-instances=3"};
        if (!settingsFile.empty()) {
            arguments.push_back("--settings-file=" + settingsFile);
        }
        arguments.insert(arguments.end(), {"--account-name=Host", "--account-password=" + hostHash});
        Instance& instance = launchWith(arguments, settingsFile);
        EXPECT_TRUE(instance.waitForLog("Lobby entered.")) << instance.readLog();
        return instance;
    }

    // Waits until the stand-in lists an instance of the pool on that slot's port.
    bool isListed(unsigned int slot) const {
        return standIn.waitForRecord("GameListingReport", " port=" + std::to_string(basePort + slot) + " ");
    }

    // A player of that account joined and verified at the instance in the slot.
    std::unique_ptr<AccountClient> verify(const std::string& account, unsigned int slot) {
        EXPECT_TRUE(isListed(slot)) << slot;
        auto client = std::make_unique<AccountClient>(account, hashes.at(account));
        std::vector<Frame> frames =
            client->joinVerified(static_cast<std::uint16_t>(basePort + slot), account);
        EXPECT_TRUE(!frames.empty() && frames.back().type == AUTHENTICATED) << account;
        return client;
    }

    TestLock lock{"master-port"};
    MasterStandIn standIn;
    std::string hostHash;
    std::map<std::string, std::string> hashes;
};

TEST_F(InstancePoolMasterEndToEndTest, TheFirstVerifiedPlayerHasTheInstanceStartAnIdleOne) {
    for (const std::string& file : {settingsFile, std::string()}) {
        SCOPED_TRACE(file.empty() ? "without a settings file" : "with a settings file");
        usePool(file);
        Instance& host = startHost();
        std::unique_ptr<AccountClient> raven = verify("Raven", 0);

        Block block = readPool();
        EXPECT_EQ(block.idle(0), 0);
        EXPECT_EQ(block.idle(1), 1);
        const pid_t started = block.pid(1);
        ASSERT_GT(started, 0);
        std::vector<std::string> expected = {
            std::filesystem::canonical(host.tree.binaries() + "/VeltraneServer").string()};
        // The password hash goes through the environment, off the command line.
        std::copy_if(
            host.arguments.begin(), host.arguments.end(), std::back_inserter(expected),
            [](const std::string& argument) { return argument.rfind("--account-password=", 0) != 0; });
        expected.push_back("--log-file=" + host.stem + ".2.log");
        // The spawn returns while the kernel may still be laying out the new
        // program's arguments.
        EXPECT_TRUE(eventually([&] { return !commandLineOf(started).empty(); }));
        EXPECT_EQ(commandLineOf(started), expected);

        EXPECT_TRUE(host.waitForLog(usingPort(1), ".2")) << host.readLog(".2");
        EXPECT_TRUE(isListed(1)) << host.readLog(".2");
        EXPECT_EQ(joinedServerName(static_cast<std::uint16_t>(basePort + 1)), text("Veltrane Game 2"));
        stopPools();
    }
}

TEST_F(InstancePoolMasterEndToEndTest, ThePoolKeepsOneIdleInstanceUpToItsLimitAndRefillsACrashedSlot) {
    Instance& host = startHost();
    std::unique_ptr<AccountClient> raven = verify("Raven", 0);
    const pid_t started = readPool().pid(1);
    ASSERT_GT(started, 0);
    std::unique_ptr<AccountClient> heron = verify("Heron", 0);
    EXPECT_EQ(childrenOf(host.pid()), std::vector<pid_t>{started});
    EXPECT_EQ(readPool().pid(2), 0);

    // The idle instance crashes while the one that started it runs: that one reaps it.
    ASSERT_TRUE(host.waitForLog("Lobby entered.", ".2")) << host.readLog(".2");
    ::kill(started, SIGKILL);
    EXPECT_TRUE(eventually([&] { return !exists("/proc/" + std::to_string(started)); }));
    Instance& replacement = startHost();
    EXPECT_NE(replacement.readLog().find(usingPort(1)), std::string::npos) << replacement.readLog();
    EXPECT_EQ(readPool().pid(1), replacement.pid());

    std::unique_ptr<AccountClient> finch = verify("Finch", 1);
    const pid_t third = readPool().pid(2);
    ASSERT_GT(third, 0);
    EXPECT_TRUE(replacement.waitForLog(usingPort(2), ".3")) << replacement.readLog(".3");
    std::unique_ptr<AccountClient> wren = verify("Wren", 2);

    // All three are busy, and the last one found no slot for another.
    Block block = readPool();
    EXPECT_EQ(std::vector<int>(block.bytes.begin(), block.bytes.begin() + 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<pid_t>{block.pid(0), block.pid(1), block.pid(2)}),
              (std::vector<pid_t>{host.pid(), replacement.pid(), third}));
    EXPECT_TRUE(childrenOf(third).empty());
    for (Instance* instance : {&host, &replacement}) {
        for (const auto& entry : std::filesystem::directory_iterator(instance->tree.path("Logs"))) {
            EXPECT_EQ(readWhole(entry.path().string()).find(": Error: "), std::string::npos) << entry.path();
            EXPECT_EQ(entry.path().string().find(".error.log"), std::string::npos) << entry.path();
        }
    }
}

TEST_F(InstancePoolMasterEndToEndTest, AnInstanceWhoseLastHumanLeftIsIdleAgainUnderItsReloadedName) {
    Instance& host = startHost();
    std::unique_ptr<AccountClient> raven = verify("Raven", 0);
    ASSERT_EQ(readPool().idle(0), 0);

    host.tree.writeFile("Config/" + settingsFile, settings + "gServerName = Night Game\n");
    raven.reset();
    EXPECT_TRUE(eventually([&] { return readPool().idle(0) == 1; }));
    EXPECT_TRUE(eventually([&] { return countOf(host.readLog(), "Lobby entered.") == 2; })) << host.readLog();
    EXPECT_EQ(joinedServerName(basePort), text("Night Game 1"));
}

}  // namespace
}  // namespace veltrane::test
