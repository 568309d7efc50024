#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClientUnderTest.h"
#include "Support/BuildPaths.h"
#include "Support/ChildProcess.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/ProcessControl.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"

namespace veltrane::test {
namespace {

// Passes the client's minimum of 1024x720, so a test that uses it comes up unless it breaks
// something else on purpose.
const std::string WINDOWED = "vFullScreen = 0\nvWindowDisplayMode = 1024x768x32\n";
const std::string ACCOUNT_FILE = "Config/Account.cfg";

// Returns the matching lines without their line breaks. Only text up to a line break is looked at,
// so a last line still being written is left out: "a x\nb\nc x" searched for "x" gives just "a x".
std::vector<std::string> linesHolding(const std::string& log, const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = log.substr(start, end - start);
        if (line.find(text) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The mask drops the file type and keeps the permission bits, so a regular file of mode 0100600
// gives 0600. A file that cannot be examined gives 0, which fails a comparison with 0600 instead
// of passing unnoticed.
unsigned int fileMode(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// GoogleTest builds a new fixture for each test, so tests do not share a screen. Clients started
// one after another within a test do share it.
class ClientStartUpTest : public ::testing::Test {
protected:
    // Runs until the main loop has begun, then quits as the window's close button would.
    static void runToTheMainLoop(ClientUnderTest& client) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run and may report failures that follow from the first.
        ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
        client.stop();
        // Waiting for the exit matters to the callers: the settings and the account file are
        // compared after the client has finished writing.
        ASSERT_EQ(client.wait(), 0) << client.readLog() << client.getProcess().getStandardError();
    }

    PrivateXServer screen;
};

TEST_F(ClientStartUpTest, ComesUpFromItsOwnDataWithoutALoaderWarningOrAnError) {
    ClientUnderTest client(screen, WINDOWED);
    runToTheMainLoop(client);
    const std::string log = client.readLog();
    // Every texture, font, shader, model, animation, sound and piece of music of the data loads.
    for (const char* complaint : {"Could not load", "Invalid shader file", "Build output for",
                                  "Skipping invalid entry", ": Error: "}) {
        // The whole log is printed with the complaint, since the texts searched for do not name
        // the file that failed.
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint << "\n" << log;
    }
    // A fresh account file, which holds a password hash once one is saved, is the owner's alone.
    ASSERT_TRUE(client.getTree().exists(ACCOUNT_FILE));
    EXPECT_EQ(fileMode(client.getTree().path(ACCOUNT_FILE)), 0600u);
}

TEST_F(ClientStartUpTest, TakesTheStoredWindowAndKeepsTheDefaultOfAnInvalidValue) {
    // Present, as after a first run: a missing one is warned about too.
    const auto withAccount = [](const InstallationTree& tree) {
        tree.writeFile(ACCOUNT_FILE, "pAccountName = Heron\n");
        // Deliberately wider than the client's own mode: the 0600 expected at the end can then
        // only come from the client narrowing an existing file.
        std::filesystem::permissions(tree.path(ACCOUNT_FILE), std::filesystem::perms(0644));
    };
    // The size differs from the one in WINDOWED, so a window of 1100x800 shows that the stored
    // value was read. Of the six settings only vBloom is malformed; the volumes 2 and .3 must pass
    // without a warning.
    ClientUnderTest client(screen,
                           "vFullScreen = 0\nvWindowDisplayMode = 1100x800x32\nvVerticalSynchronization = 0\n"
                           "aMasterVolume = 2\naMusicVolume = .3\nvBloom = on\n",
                           {}, {}, {withAccount});
    std::optional<PrivateXServer::WindowFrame> window = client.waitForWindow("Veltrane");
    ASSERT_TRUE(window) << client.readLog();
    EXPECT_EQ(window->width, 1100);
    EXPECT_EQ(window->height, 800);
    runToTheMainLoop(client);
    const std::vector<std::string> warnings = linesHolding(client.readLog(), ": Warning: ");
    // Exactly one, which also proves that the other five values and the account file raised no
    // complaint.
    ASSERT_EQ(warnings.size(), 1u) << client.readLog();
    EXPECT_NE(warnings[0].find("vBloom \"on\" is invalid."), std::string::npos) << warnings[0];
    // The refused "on" is replaced by the default 1 in the file written at quit, so this has to be
    // read after the client has ended.
    EXPECT_NE(client.readSettings().find("vBloom = 1\n"), std::string::npos) << client.readSettings();
    EXPECT_EQ(fileMode(client.getTree().path(ACCOUNT_FILE)), 0600u);
}

TEST_F(ClientStartUpTest, ASettingsLineThatBelongsNowhereHereIsWarnedAboutWithoutItsValue) {
    // The first value itself ends in an equals sign, so a split at the wrong one could leak part
    // of it. SECRET2 contains SECRET, which lets the one search below cover both values.
    ClientUnderTest client(screen, WINDOWED + "pAccountPassword = SECRET=\nzUnknown = SECRET2\n");
    runToTheMainLoop(client);
    const std::string log = client.readLog();
    EXPECT_EQ(linesHolding(log, ": Warning: \"pAccountPassword\" is invalid.").size(), 1u) << log;
    EXPECT_EQ(linesHolding(log, ": Warning: \"zUnknown\" is invalid.").size(), 1u) << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

TEST_F(ClientStartUpTest, AnInstallationLaidOutByInstallShHasItsChangeLog) {
    // Only what Tools/install.sh lays out: the programs of this build, the data and the documents.
    ClientUnderTest client(
        screen, WINDOWED, {}, {}, {[](const InstallationTree& tree) {
            // Removed first, so that whatever the client finds in these places was put there by
            // the script.
            for (const char* laidOut : {"Binaries/Veltrane", "Binaries/VeltraneServer", "Docs"}) {
                std::filesystem::remove_all(tree.path(laidOut));
            }
            ChildProcess install("/bin/bash",
                                 {sourcePath("Tools/install.sh"),
                                  std::filesystem::path(programPath("")).parent_path().parent_path().string(),
                                  tree.getRoot()});
            // Waits for the script to finish, so the tree is complete when this preparation
            // returns. The ASSERT leaves the lambda only.
            ASSERT_EQ(install.wait(), 0) << install.getStandardError();
        }});
    runToTheMainLoop(client);
    EXPECT_EQ(client.getTree().readFile("Docs/ChangeLog.txt"),
              readWholeFile(sourcePath("Docs/ChangeLog.txt")));
    const std::string log = client.readLog();
    EXPECT_EQ(log.find("ChangeLog.txt"), std::string::npos) << log;
    // A fresh installation has no account yet; that is its one warning.
    EXPECT_EQ(linesHolding(log, ": Warning: ").size(), 1u) << log;
    // Together with the count of one above, this pins the single warning to the missing account
    // file; any additional one fails the test.
    EXPECT_EQ(
        linesHolding(log, ": Warning: Could not open configuration file \"../Config/Account.cfg\".").size(),
        1u)
        << log;
}

TEST_F(ClientStartUpTest, AnAccountFileWhoseValuesWereReplacedForTheRunKeepsItsBytes) {
    // The stored name differs from the Heron given on the command line, and the stored password is
    // empty, so writing either replacement back would change the bytes.
    const std::string account = "pAccountName = Sky Owl\npAccountPassword = \n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    };
    // Each case replaces one value by a different route, the first by an argument and the second
    // by the environment, and each gets a fresh client and tree.
    for (const Case& replaced :
         {Case{"name option", {"--account-name=Heron"}, {}},
          Case{"password variable", {}, {{"VELTRANE_ACCOUNT_PASSWORD", "c2VjcmV0"}}}}) {
        SCOPED_TRACE(replaced.name);
        ClientUnderTest client(
            screen, WINDOWED, replaced.arguments, replaced.environment,
            {[&](const InstallationTree& tree) { tree.writeFile(ACCOUNT_FILE, account); }});
        runToTheMainLoop(client);
        EXPECT_EQ(client.getTree().readFile(ACCOUNT_FILE), account);
        // The password handed over in the environment must not reach the log either.
        EXPECT_EQ(client.readLog().find("c2VjcmV0"), std::string::npos);
    }
}

TEST_F(ClientStartUpTest, AFailedStepRemovesTheChecksumCacheFreesTheSlotAndWritesNoSettings) {
    // Below the minimum in both directions, 1000 against 1024 and 700 against 720, which makes the
    // start fail after the settings have been read.
    const std::string settings = "vFullScreen = 0\nvWindowDisplayMode = 1000x700x32\n";
    const std::string account = "pAccountName = Heron\npAccountPassword = \n";
    ClientUnderTest client(screen, settings, {}, {}, {[&](const InstallationTree& tree) {
                               tree.writeFile(ACCOUNT_FILE, account);
                               // Planted so that its removal can be seen; without it the check
                               // that the cache is gone would prove nothing.
                               tree.writeFile("Logs/Checksums.cache", "Binaries/Veltrane = 1\n");
                           }});
    const pid_t pid = client.getProcess().getPid();
    // Nothing stops the client here: it has to end by itself, with the code of a failure.
    EXPECT_EQ(client.wait(), 1) << client.getProcess().getStandardError();
    EXPECT_NE(
        client.readErrorLog().find("Minimum resolution requirements (1024x720) have not been met by given "
                                   "resolution (1000x700)."),
        std::string::npos)
        << client.readErrorLog();
    EXPECT_NE(client.readLog().find("] Updater cache removed. Try restarting.\n"), std::string::npos)
        << client.readLog();
    EXPECT_FALSE(client.getTree().exists("Logs/Checksums.cache"));
    EXPECT_FALSE(shared::core::ProcessControl().isClient(static_cast<unsigned int>(pid)));
    // A normal quit rewrites the settings, so unchanged text shows that the failed start skipped
    // that step.
    EXPECT_EQ(client.readSettings(), settings);
    EXPECT_EQ(client.getTree().readFile(ACCOUNT_FILE), account);
    EXPECT_EQ(screen.countShownWindows(), 0);
}

TEST_F(ClientStartUpTest, AMissingPictureEndsTheClientWithItsNameAndABrokenOneIsOnlyWarnedAbout) {
    // This client has ended before the second one starts, so the two never share the screen at the
    // same time.
    ClientUnderTest missing(screen, WINDOWED, {}, {}, {[](const InstallationTree& tree) {
                                std::filesystem::remove(tree.path("Data/Textures/Black.png"));
                            }});
    EXPECT_EQ(missing.wait(), 1) << missing.getProcess().getStandardError();
    EXPECT_NE(missing.readErrorLog().find("\"tBlack\" does not exist."), std::string::npos)
        << missing.readErrorLog();

    ClientUnderTest broken(screen, WINDOWED, {}, {}, {[](const InstallationTree& tree) {
                               // The file exists but holds no picture, which sets this case apart
                               // from the missing file above.
                               tree.writeFile("Data/Textures/Rock.png", "");
                           }});
    ASSERT_TRUE(broken.waitForLog("Complete.\n")) << broken.readLog();
    // Read only after "Complete.", when loading is over, so a second warning could not arrive
    // later and be missed.
    const std::vector<std::string> warnings = linesHolding(broken.readLog(), ": Warning: Could not load");
    ASSERT_EQ(warnings.size(), 1u) << broken.readLog();
    EXPECT_NE(warnings[0].find("Could not load from file \"../Data/Textures/Rock.png\""), std::string::npos)
        << warnings[0];
    EXPECT_EQ(broken.readLog().find(": Error: "), std::string::npos) << broken.readLog();
    broken.stop();
    EXPECT_EQ(broken.wait(), 0) << broken.readLog();
}

TEST_F(ClientStartUpTest, AModelOrFontFileWithAMalformedNumberEndsTheClientNamingTheFile) {
    struct Case {
        const char* file;
        const char* contents;
        const char* text;
    };
    // The last member is the text the error must quote. The vertex has two numbers where more are
    // needed, so the failed cast is of an empty text; in the font the key 6x is quoted, giving:
    // Casting of "6x" failed in "../ModData/Fonts/ZeroThrees.fnt".
    for (const Case& bad : {Case{"ModData/Models/Unit0.mdl", "Vertex0 = 1 2\n", ""},
                            Case{"ModData/Fonts/ZeroThrees.fnt", "Texture = tZeroThrees\n6x = 6\n", "6x"}}) {
        SCOPED_TRACE(bad.file);
        ClientUnderTest client(screen, WINDOWED, {}, {}, {[&](const InstallationTree& tree) {
                                   tree.writeFile(bad.file, bad.contents);
                               }});
        EXPECT_EQ(client.wait(), 1) << client.getProcess().getStandardError();
        EXPECT_NE(client.readErrorLog().find(std::string("Error: Casting of \"") + bad.text +
                                             "\" failed in \"../" + bad.file + "\"."),
                  std::string::npos)
            << client.readErrorLog();
    }
}

TEST_F(ClientStartUpTest, AModAnimationWithAnOutsizedKeyFrameCountIsWarnedAboutAndTheClientComesUp) {
    // One count is merely huge, the other is 2^32 - 1, the largest a 32-bit unsigned number holds,
    // where adding one would wrap to 0.
    for (const char* count : {"20000000", "4294967295"}) {
        SCOPED_TRACE(count);
        ClientUnderTest client(screen, WINDOWED, {}, {}, {[&](const InstallationTree& tree) {
                                   tree.writeFile(
                                       "ModData/Animations/Unit0Move.anm",
                                       std::string("[Header]\nFrames = ") + count + "\nFrameRate = 16\n");
                               }});
        runToTheMainLoop(client);
        const std::vector<std::string> skipped = linesHolding(client.readLog(), "Skipping invalid entry");
        // One entry is skipped, not the whole start: the client has already reached its main loop
        // and quit with 0.
        ASSERT_EQ(skipped.size(), 1u) << client.readLog();
        EXPECT_NE(
            skipped[0].find(
                ": Warning: Skipping invalid entry \"Frames\" in \"../ModData/Animations/Unit0Move.anm\"."),
            std::string::npos)
            << skipped[0];
        EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
    }
}

TEST_F(ClientStartUpTest, WhileTheUpdaterWorksASmallWindowShowsTheLatestLineOfTheLog) {
    // The update host the programs ask, which answers slowly and has no file lists.
    TestLock portLock{"http-port-80"};
    // Locals are destroyed in reverse order, so the host goes first, then its directory, and the
    // port lock last, when port 80 is no longer in use.
    TemporaryDirectory hosted;
    shared::core::test::UpdateHostStandIn host{hosted.getPath(), 80};
    // The delay keeps the updater's window up long enough to be found, measured and captured.
    host.setDelay(std::chrono::seconds(2));
    ClientSetup setup;
    setup.checksForUpdates = true;
    ClientUnderTest client(screen, WINDOWED, {}, {}, setup);
    std::optional<PrivateXServer::WindowFrame> window = client.waitForWindow("Veltrane Updater");
    ASSERT_TRUE(window) << client.readLog();
    EXPECT_EQ(window->width, 512);
    EXPECT_EQ(window->height, 384);
    ASSERT_TRUE(client.waitForLog("Checking for updates...")) << client.readLog();
    // The status line, centred near the bottom: some of its pixels are lit.
    ScreenImage shown(0, 0);
    // The strip covers rows 310 to 373 of the window's 384. As long as all 512 * 64 = 32768 pixels
    // are black, no text has been drawn and another picture is taken. The loop also ends at the
    // deadline, so the check after it decides which of the two happened.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        shown = screen.captureScreen();
    } while (shown.count(Pixel{0, 0, 0}, window->x, window->y + 310, 512, 64) == 512 * 64 &&
             std::chrono::steady_clock::now() < deadline);
    EXPECT_LT(shown.count(Pixel{0, 0, 0}, window->x, window->y + 310, 512, 64), 512 * 64);
    shown.savePNG(screenshotPath("ClientUpdaterWindow"));

    // Without the lists there is nothing to update: the game comes up in its own window.
    std::optional<PrivateXServer::WindowFrame> game = client.waitForWindow("Veltrane");
    ASSERT_TRUE(game) << client.readLog();
    runToTheMainLoop(client);
    const std::string log = client.readLog();
    // A text that is not found gives npos, the largest value, which would pass as the right side
    // of a "less than". The chain closes that gap: each position lies below the next, and the last
    // is checked against npos, so all four texts must be present and in order.
    const std::size_t updater = log.find("Initializing updater...");
    const std::size_t display = log.find("Initializing display...");
    const std::size_t clientStep = log.find("Initializing client...");
    EXPECT_LT(updater, display) << log;
    EXPECT_LT(display, log.find("Checking for updates...")) << log;
    EXPECT_LT(log.find("Checking for updates..."), clientStep) << log;
    EXPECT_NE(clientStep, std::string::npos) << log;
}

// Tests that fill the machine's client slots themselves, with sleeping stand-ins.
class ClientRegistryTest : public ClientStartUpTest {
protected:
    // The sleepers are real processes because a slot is tied to a process id, and one whose
    // process has ended can be taken over. Their 600 seconds are meant to outlast the test.
    void fillSlots(unsigned int count) {
        for (unsigned int i = 0; i < count; ++i) {
            sleepers.push_back(std::make_unique<ChildProcess>("/bin/sleep", std::vector<std::string>{"600"}));
            ASSERT_TRUE(registry.addClient(static_cast<unsigned int>(sleepers.back()->getPid())));
        }
    }
    // Looks up the test's own sleepers one by one, which tells whose slots are left where the
    // registry's count gives only a number.
    std::vector<unsigned int> slotHolders() {
        std::vector<unsigned int> holders;
        for (const auto& sleeper : sleepers) {
            if (registry.isClient(static_cast<unsigned int>(sleeper->getPid()))) {
                holders.push_back(static_cast<unsigned int>(sleeper->getPid()));
            }
        }
        return holders;
    }

    // Declared before the registry and the sleepers and therefore destroyed after them: the lock
    // is still held while they are torn down.
    TestLock lock{ClientUnderTest::REGISTRY_LOCK};
    shared::core::ProcessControl registry;
    std::vector<std::unique_ptr<ChildProcess>> sleepers;
};

TEST_F(ClientRegistryTest, ASeventhClientIsRefusedBeforeAnyWindowOpens) {
    fillSlots(6);
    // Six slots are taken, so this is the seventh client. It gets no settings, which lets the
    // checks below show that it created no configuration file either.
    ClientUnderTest client(screen, "", {}, {}, {{}, false});
    EXPECT_EQ(client.wait(), 1) << client.getProcess().getStandardError();
    const std::vector<std::string> errors =
        linesHolding(client.readErrorLog(), "Maximum number of clients running.");
    ASSERT_EQ(errors.size(), 1u) << client.readErrorLog();
    EXPECT_NE(errors[0].find("initClient"), std::string::npos) << errors[0];
    EXPECT_EQ(screen.countShownWindows(), 0);
    EXPECT_FALSE(client.getTree().exists("Config/Veltrane.cfg"));
    EXPECT_FALSE(client.getTree().exists(ACCOUNT_FILE));
    EXPECT_EQ(registry.getClientCount(), 6u);
    // The count alone would also be six if the new client had pushed a sleeper out; this shows
    // that the six holders are still the sleepers.
    EXPECT_EQ(slotHolders().size(), 6u);
}

TEST_F(ClientRegistryTest, AClientTakesTheSlotOfOneThatEndedAndFreesItAtQuit) {
    fillSlots(6);
    // The sleeper's entry is not removed from the registry, so its slot still names a process that
    // is gone. Waiting for its end matters, since a signal alone does not mean the process has
    // ended when the client looks for a slot.
    sleepers.back()->kill();
    sleepers.back()->wait();
    ClientUnderTest client(screen, WINDOWED, {}, {}, {{}, false});
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    EXPECT_TRUE(registry.isClient(static_cast<unsigned int>(client.getProcess().getPid())));
    client.stop();
    ASSERT_EQ(client.wait(), 0) << client.readLog();
    EXPECT_FALSE(registry.isClient(static_cast<unsigned int>(client.getProcess().getPid())));
    // Six entries, one of them dead: the client replaces that one, which keeps six, and gives its
    // slot back at quit, which leaves the five living sleepers.
    EXPECT_EQ(registry.getClientCount(), 5u);
    EXPECT_EQ(slotHolders().size(), 5u);
}

}  // namespace
}  // namespace veltrane::test
