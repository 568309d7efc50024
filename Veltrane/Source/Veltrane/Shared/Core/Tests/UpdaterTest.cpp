/*
 * Drives the updater against a throwaway installation and a local HTTP host that serves signed
 * file lists, then judges it by its status, its log, the requests the host saw and the files left
 * on disk. Tests publish lists into the hosted directory, call startProgram() and only then
 * construct an Updater, whose constructor already decides whether it will run. Whole runs contact
 * the fixed port 80 and therefore share a lock, while the list tests call checkFileList() directly
 * on a port of their own. Singletons and the end-of-program handler are process-wide, so they are
 * reset between tests.
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Nuvra/Core/ExceptionHandler.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/System/CRC.h"
#include "Nuvra/System/Executable.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateInstallation.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateSigningKeys.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdaterArguments.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::shared::core {
namespace {

using nuvra::core::Singleton;
using Requests = std::vector<std::string>;
using test::GENERIC_LIST;
using test::LOCAL_HOST;
using test::PROGRAM_LIST;

// Relative to the installation root. The updater reaches the same file as
// "../Logs/Checksums.cache", which is the form its log messages use.
const std::string CACHE_FILE = "Logs/Checksums.cache";

// An installation that trusts the publisher's key, as an operator sets it up.
class UpdaterTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the installation and the key pair already
    // exist when the public key is copied. Without this file even a correctly signed list is
    // refused.
    UpdaterTest() {
        installation.writeFile("Config/UpdateKey.pem", veltrane::test::readWholeFile(keys.getPublicKey()));
    }

    // The handler and the singletons outlive the fixture object. Left alone, a handler that
    // returns or the program path of a deleted directory would carry over into the next test.
    void TearDown() override {
        nuvra::core::ExceptionHandler::setEndOfProgram(nullptr);
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    // Parses the command line of a program "Veltrane" started from Binaries/.
    void startProgram(std::vector<std::string> arguments = {}, bool installed = true) {
        // Must run before an Updater is constructed. With installed = false the program file is
        // merely not written: one left by an earlier call stays, so a caller that needs it absent
        // has to remove it first.
        test::parseUpdaterArguments(std::move(arguments));
        Singleton<nuvra::system::Executable>::getInstance().setPath(installation.path("Binaries/Veltrane"));
        if (installed) {
            installation.writeFile("Binaries/Veltrane", test::CHECK_TEXT);
        }
    }

    // A list as the publisher writes it, with the given file lines after its
    // header, signed.
    void publish(const std::string& listName, const std::string& fileLines,
                 const std::string& host = LOCAL_HOST) const {
        // There is no Port line, so files from such a list are expected on port 80. Signing comes
        // last because the signature has to cover the finished text; changing the list afterwards
        // makes it invalid.
        hosted.writeFile(listName, "Host = " + host + "\nURI = /.updater/\n" + fileLines);
        sign(listName);
    }

    // Signs a hosted list with the publisher's key, as the publisher's tools do.
    void sign(const std::string& listName) const {
        // A failed ASSERT in a helper leaves only the helper. The calling test is marked as failed
        // but carries on with an unsigned list.
        ASSERT_TRUE(UpdateSignature::append(hosted / listName, keys.getPrivateKey()));
    }

    // Both lists naming the program and one data file, each as installed.
    void publishInstalledFiles() const {
        // The program itself is written by startProgram(), so the second list matches the
        // installation only once that has been called too.
        installation.writeFile("Data/a.txt", test::CHECK_TEXT);
        publish(GENERIC_LIST, "Data/a.txt = " + test::CHECK_CHECKSUM + "\n");
        publish(PROGRAM_LIST, "Binaries/Veltrane = " + test::CHECK_CHECKSUM + "\n");
    }

    test::UpdateInstallation installation;
    veltrane::test::TemporaryDirectory hosted;
    test::UpdateSigningKeys keys;
    // Captures from construction to the end of the test. Tests that loop over cases open a second
    // capture in each pass, so that counts from earlier cases do not add up.
    test::LogCapture log;
};

// The programs' file-list host listens on port 80, which one test at a time may hold.
class UpdaterOnPort80Test : public UpdaterTest {
protected:
    // Declared before the host so that the lock is held before port 80 is bound and, as members
    // are destroyed in reverse order, released only after the host is gone.
    veltrane::test::TestLock portLock{"http-port-80"};
    test::UpdateHostStandIn host{hosted.getPath(), 80};
};

// Status 1 means that a run is still due, 0 that there is nothing to do. A missing program file
// gives 0 with a warning, but --no-update gives 0 silently even then, so the option takes
// precedence over the file.
TEST_F(UpdaterTest, ConstructionDecidesWhetherToRun) {
    struct Case {
        std::vector<std::string> arguments;
        bool installed;
        int status;
        long warnings;
    };
    const Case cases[] = {
        {{"--no-update"}, false, 0, 0},  {{"--no-update"}, true, 0, 0}, {{}, false, 0, 1}, {{}, true, 1, 0},
        {{"--development"}, true, 1, 0},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(testing::PrintToString(expected.arguments) + (expected.installed ? " installed" : ""));
        // Undoes the previous case, since startProgram() only ever adds the file. Removing a file
        // that does not exist is no error here.
        std::filesystem::remove(installation.path("Binaries/Veltrane"));
        startProgram(expected.arguments, expected.installed);
        test::LogCapture constructionLog;
        Updater updater;
        EXPECT_EQ(updater.getStatus(), expected.status);
        EXPECT_EQ(
            constructionLog.count("Updater::Updater",
                                  "Warning: Executable not found in working directory \"" +
                                      std::filesystem::current_path().string() + "\". Will not run updater."),
            expected.warnings);
        // The total is compared as well, so a case that expects no warning also fails on any other
        // message.
        EXPECT_EQ(constructionLog.getLines().size(), static_cast<std::size_t>(expected.warnings));
        // Gives the next case fresh singletons; TearDown() would come only after the whole loop.
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }
}

// The complete run with nothing to update: generic list first, program list second, then the cache
// is written and the status drops to 0.
TEST_F(UpdaterOnPort80Test, FetchesBothListsThenCachesTheChecksums) {
    publishInstalledFiles();
    installation.writeFile("Data/unlisted.txt", "x");
    startProgram();
    Updater updater;
    updater.runUnthreaded();

    EXPECT_EQ(host.getRequests(), (Requests{"/" + GENERIC_LIST, "/" + PROGRAM_LIST}));
    EXPECT_EQ(updater.getStatus(), 0);
    EXPECT_EQ(log.count("Checking for updates..."), 1);
    // A missing cache is normal on a first run: it is logged once and the checksums are taken from
    // the files instead.
    EXPECT_EQ(log.count("Could not open \"../Logs/Checksums.cache\"."), 1);
    // The cache is ordered by name, not by arrival: Data/a.txt comes from the list fetched first,
    // yet stands second.
    EXPECT_EQ(installation.readFile(CACHE_FILE), "Binaries/Veltrane = " + test::CHECK_CHECKSUM +
                                                     "\nData/a.txt = " + test::CHECK_CHECKSUM + "\n");
    // Without ../Temp/ nothing is pruned.
    EXPECT_TRUE(installation.exists("Data/unlisted.txt"));
    EXPECT_EQ(log.count("Removing"), 0);

    // The status is already 0, so a second run returns without contacting the host and the count
    // stays at the two requests of the first.
    updater.runUnthreaded();
    EXPECT_EQ(host.getRequests().size(), 2u);
}

TEST_F(UpdaterOnPort80Test, FailedListEndsTheCheckWithoutWritingAnything) {
    struct Case {
        std::string name;
        bool genericPublished;
        std::string genericHost;
        Requests requests;
        std::string warning;
    };
    // Each case fails at the generic list, so the program list, although published, must not be
    // requested. The two host cases carry a valid signature and fail only because their Host value
    // is not an http address.
    const Case cases[] = {
        {"missing",
         false,
         LOCAL_HOST,
         {"/" + GENERIC_LIST},
         std::string("Could not download \"") + VELTRANE_UPDATE_HOST + ":80/Generic.4.fl\""},
        {"file host",
         true,
         "file:///srv",
         {"/" + GENERIC_LIST},
         "Invalid host \"file:///srv\" in \"Generic.4.fl\"."},
        {"ftp host",
         true,
         "ftp://127.0.0.1",
         {"/" + GENERIC_LIST},
         "Invalid host \"ftp://127.0.0.1\" in \"Generic.4.fl\"."},
    };
    startProgram();
    // An existing Temp/ is what triggers tidying, so its survival shows that a failed check stops
    // before that step.
    installation.writeFile("Temp/Data/a.txt", "downloaded");
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        // The "missing" case needs the list absent whatever ran before it; the other cases publish
        // it again.
        std::filesystem::remove(hosted / GENERIC_LIST);
        if (expected.genericPublished) {
            publish(GENERIC_LIST, "", expected.genericHost);
        }
        publish(PROGRAM_LIST, "");
        test::LogCapture runLog;
        // The host collects requests over the whole test. In the second case one is already
        // recorded, so only those from index 1 on belong to this run.
        std::size_t before = host.getRequests().size();
        Updater updater;
        updater.runUnthreaded();

        Requests requests = host.getRequests();
        EXPECT_EQ(Requests(requests.begin() + static_cast<long>(before), requests.end()), expected.requests);
        EXPECT_EQ(updater.getStatus(), 0);
        EXPECT_EQ(runLog.count("Warning: " + expected.warning), 1);
        EXPECT_FALSE(installation.exists(CACHE_FILE));
        EXPECT_TRUE(installation.exists("Temp/Data/a.txt"));
    }
}

// Whoever answers for the update host must not decide what an installation
// does: a list that the trusted key did not sign is refused before any of it
// is read, with one warning, and nothing is fetched, written or removed.
TEST_F(UpdaterOnPort80Test, ListsWithoutThePublishersSignatureAreRefusedAndChangeNothing) {
    struct Case {
        std::string name;
        std::string refusedList;
        std::function<void()> tamper;
    };
    // A complete, well-formed key pair that this installation does not trust, so the signature
    // itself is sound and only its origin is wrong.
    test::UpdateSigningKeys otherKeys;
    const std::string hostedList = hosted / GENERIC_LIST;
    const std::string programList = hosted / PROGRAM_LIST;
    // Edits a list in place after it was signed, without signing it again.
    auto rewrite = [](const std::string& path, const std::function<void(std::string&)>& change) {
        std::string content = veltrane::test::readWholeFile(path);
        change(content);
        veltrane::test::writeWholeFile(path, content);
    };
    // Refusals of the generic list end the run after one request. The case with the other key
    // tampers with the program list instead, which shows that the second list is verified as well
    // after the first was accepted. Changing one letter turns "a.txt" into "b.txt" and keeps the
    // length, so only the signature can reveal it.
    const Case cases[] = {
        {"a byte changed", GENERIC_LIST,
         [&] { rewrite(hostedList, [](std::string& content) { content[content.find("a.txt")] = 'b'; }); }},
        {"signature removed", GENERIC_LIST,
         [&] {
             rewrite(hostedList,
                     [](std::string& content) { content = UpdateSignature::removeTrailer(content); });
         }},
        {"signed with another key", PROGRAM_LIST,
         [&] { ASSERT_TRUE(UpdateSignature::append(programList, otherKeys.getPrivateKey())); }},
        {"trailer mark only", GENERIC_LIST,
         [&] {
             // Leaves the mark that announces a signature but no signature with it, so finding the
             // mark alone must not count as signed.
             rewrite(hostedList, [](std::string& content) {
                 content = UpdateSignature::removeTrailer(content) + "VLTSIG01";
             });
         }},
        {"no trusted key", GENERIC_LIST,
         [&] { std::filesystem::remove(installation.path("Config/UpdateKey.pem")); }},
    };
    startProgram();
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        // A list that names neither installed file, so that a run taking it would remove them.
        installation.writeFile("Data/a.txt", test::CHECK_TEXT);
        installation.writeFile("Temp/Data/a.txt", "downloaded");
        installation.writeFile("Config/UpdateKey.pem", veltrane::test::readWholeFile(keys.getPublicKey()));
        // The checksum 1 fits nothing installed, so a run that accepted these lists would find an
        // update to fetch. That gives the check for zero "Downloading" lines its meaning.
        publish(GENERIC_LIST, "Data/a.txt.gz = 1\n");
        publish(PROGRAM_LIST, "Binaries/libnew.so = 1\n");
        // Has to follow the setup above: publish() would sign the list afresh, and writing the key
        // again would undo the case that removes it.
        expected.tamper();
        test::LogCapture runLog;
        std::size_t before = host.getRequests().size();
        Updater updater;
        updater.runUnthreaded();

        Requests requests = host.getRequests();
        Requests fetched(requests.begin() + static_cast<long>(before), requests.end());
        EXPECT_EQ(fetched.back(), "/" + expected.refusedList);
        EXPECT_EQ(fetched.size(), expected.refusedList == GENERIC_LIST ? 1u : 2u);
        EXPECT_EQ(updater.getStatus(), 0);
        EXPECT_EQ(runLog.count("Warning: Refused file list \"" + expected.refusedList + "\""), 1);
        // Counts the word alone, so a second refusal of any list in the same run would show up
        // too.
        EXPECT_EQ(runLog.count("Refused"), 1);
        EXPECT_EQ(runLog.count("Downloading"), 0);
        EXPECT_EQ(installation.readFile("Data/a.txt"), test::CHECK_TEXT);
        EXPECT_EQ(installation.readFile("Binaries/Veltrane"), test::CHECK_TEXT);
        EXPECT_EQ(installation.readFile("Temp/Data/a.txt"), "downloaded");
        EXPECT_FALSE(installation.exists(CACHE_FILE));
        EXPECT_FALSE(installation.exists("Temp/Update.files"));
    }
}

// Pruning removes what neither list names, but only within limits: from Data/ and Docs/ any file,
// from Binaries/ the library and the program without an extension. Other file types there, the two
// named tools and folders such as ModData/, Logs/ and Config/ stay although no list mentions them.
TEST_F(UpdaterOnPort80Test, TidiesTheInstallationAfterAnAppliedUpdate) {
    publishInstalledFiles();
    // Stands for the remains of an applied update. Without Temp/ the run would prune nothing, as
    // the unlisted file in the first port 80 test shows.
    installation.writeFile("Temp/Data/a.txt", "applied");
    installation.writeFile("Data/old/a.txt", "x");
    installation.writeFile("Docs/old.txt", "x");
    installation.writeFile("Binaries/unins000.dat", "x");
    installation.writeFile("Binaries/libold.so", "x");
    installation.writeFile("Binaries/OldProgram", "x");
    // Not what a publisher ships: not ours to remove.
    installation.writeFile("Binaries/notes.txt", "x");
    installation.writeFile("Binaries/VeltraneMaster", "x");
    installation.writeFile("Binaries/VeltraneUpdateSigner", "x");
    installation.writeFile("Tools/VeltraneMaster", "x");
    installation.writeFile("ModData/mine.txt", "x");
    installation.writeFile("Logs/Veltrane.log", "x");
    installation.writeFile("Config/Account.cfg", "x");
    startProgram();
    Updater updater;
    updater.runUnthreaded();

    EXPECT_EQ(log.count("Removing \"../Data/old/a.txt\"."), 1);
    // A folder emptied by pruning goes as well. Data/ itself remains because it still holds the
    // listed a.txt.
    EXPECT_EQ(log.count("Removing \"../Data/old/\"."), 1);
    for (const char* gone :
         {"Data/old", "Docs/old.txt", "Binaries/libold.so", "Binaries/OldProgram", "Temp"}) {
        EXPECT_FALSE(installation.exists(gone)) << gone;
    }
    for (const char* kept :
         {"Data/a.txt", "Binaries/Veltrane", "Binaries/unins000.dat", "Binaries/notes.txt",
          "Binaries/VeltraneMaster", "Binaries/VeltraneUpdateSigner", "Tools/VeltraneMaster",
          "ModData/mine.txt", "Logs/Veltrane.log", "Config/UpdateKey.pem", "Config/Account.cfg"}) {
        EXPECT_TRUE(installation.exists(kept)) << kept;
    }
    EXPECT_EQ(installation.readFile(CACHE_FILE), "Binaries/Veltrane = " + test::CHECK_CHECKSUM +
                                                     "\nData/a.txt = " + test::CHECK_CHECKSUM + "\n");
}

// Two valid but empty lists leave no checksums at all. If pruning ran on that basis, every
// installed file would count as unlisted and even the program would be deleted.
TEST_F(UpdaterOnPort80Test, WithoutChecksumsNothingIsPrunedButTheTemporaryDirectoryGoes) {
    publish(GENERIC_LIST, "");
    publish(PROGRAM_LIST, "");
    installation.writeFile("Temp/Data/a.txt", "applied");
    installation.writeFile("Data/a.txt", "x");
    startProgram();
    Updater updater;
    updater.runUnthreaded();

    EXPECT_TRUE(installation.exists("Data/a.txt"));
    EXPECT_TRUE(installation.exists("Binaries/Veltrane"));
    EXPECT_FALSE(installation.exists("Temp"));
    EXPECT_EQ(installation.readFile(CACHE_FILE), "");
}

// A failure while downloading must leave the installation as it was: no temporary copy of the
// program, no pruning and no cache that would record a state never reached.
TEST_F(UpdaterOnPort80Test, DetectedUpdateWhoseDownloadFailsStartsNothing) {
    struct Case {
        std::string name;
        std::string programLine;
        std::string error;
    };
    // Placed under .updater/ because publish() sets that URI and the updater appends the listed
    // name to it.
    hosted.writeFile(".updater/Binaries/libvel.so", "unsigned library");
    // The missing library is queued because it is not installed and its checksum is not 0. For the
    // second case the checksum is computed from the hosted file, so the download passes that
    // comparison and fails on its own signature, although the list naming it is properly signed.
    const Case cases[] = {
        {"file missing on the host", "Binaries/libmissing.so = 1\n",
         "Updating failed. You can use --no-update to bypass updating."},
        {"unsigned library",
         "Binaries/libvel.so = " +
             nuvra::core::toString(nuvra::system::CRC::computeCRC32(hosted / ".updater/Binaries/libvel.so")) +
             "\n",
         "Signature of file \"Binaries/libvel.so\" is not valid."},
    };
    startProgram();
    // A handler that returns lets the exception travel on to EXPECT_THROW instead of ending the
    // test process.
    nuvra::core::ExceptionHandler::setEndOfProgram([] {});
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        publishInstalledFiles();
        // Replaces the program list just written by publishInstalledFiles(); the generic list
        // still matches, so the only difference comes from this line.
        publish(PROGRAM_LIST, expected.programLine);
        installation.writeFile("Data/unlisted.txt", "x");
        test::LogCapture runLog;
        Updater updater;
        EXPECT_THROW(updater.runUnthreaded(), std::exception);

        EXPECT_EQ(runLog.count("Update detected."), 1);
        EXPECT_EQ(runLog.count("Error: " + expected.error), 1);
        EXPECT_EQ(runLog.count("Starting temporary copy..."), 0);
        EXPECT_FALSE(installation.exists("Temp/Binaries/Veltrane"));
        EXPECT_FALSE(installation.exists("Logs/DownloadUpdate.log"));
        EXPECT_EQ(installation.readFile("Data/a.txt"), test::CHECK_TEXT);
        EXPECT_TRUE(installation.exists("Data/unlisted.txt"));
        EXPECT_FALSE(installation.exists(CACHE_FILE));
    }
}

TEST_F(UpdaterOnPort80Test, ThreadedRunReturnsAtOnceAndFinishesOnItsOwn) {
    publishInstalledFiles();
    // Slows the answers so that the thread is still busy when the status is read right after
    // runThreaded(). With an immediate answer it might already be 0.
    host.setDelay(std::chrono::milliseconds(300));
    startProgram();
    Updater updater;
    updater.runThreaded();
    EXPECT_EQ(updater.getStatus(), 1);

    // Polls against a time limit, so a check that never finishes is reported by the expectation
    // below rather than by an endless loop. The steady clock is not affected by changes to the
    // system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (updater.getStatus() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(updater.getStatus(), 0);
    EXPECT_TRUE(installation.exists(CACHE_FILE));
}

// The inner scope destroys the updater while its thread is still waiting for the host. If the
// destructor did not wait, fewer than two requests or no cache would be seen right after it.
TEST_F(UpdaterOnPort80Test, DestructionWaitsForTheRunningCheck) {
    publishInstalledFiles();
    host.setDelay(std::chrono::milliseconds(300));
    startProgram();
    {
        Updater updater;
        updater.runThreaded();
    }
    EXPECT_EQ(host.getRequests().size(), 2u);
    EXPECT_TRUE(installation.exists(CACHE_FILE));
}

TEST_F(UpdaterOnPort80Test, ListWithCarriageReturnsEndsTheRunThroughTheHandler) {
    // Written by hand because publish() ends its header lines with a plain newline. The checksum
    // is read as "1" followed by a carriage return, which does not convert to a number. The
    // signature covers these bytes too, so the list gets past verification and fails in parsing.
    hosted.writeFile(GENERIC_LIST, "Host = http://127.0.0.1\r\nURI = /.updater/\r\nData/a.txt = 1\r\n");
    sign(GENERIC_LIST);
    publish(PROGRAM_LIST, "");
    startProgram();
    nuvra::core::ExceptionHandler::setEndOfProgram([] {});
    Updater updater;
    EXPECT_THROW(updater.runUnthreaded(), std::exception);

    EXPECT_EQ(log.count("Exception thrown: ", boost::bad_lexical_cast().what()), 1);
    // The exception leaves the run before it can set the status to 0.
    EXPECT_EQ(updater.getStatus(), 1);
    EXPECT_EQ(host.getRequests(), Requests{"/" + GENERIC_LIST});
    EXPECT_FALSE(installation.exists(CACHE_FILE));
}

// Uses the plain fixture because the host must be created inside the death test: its statement
// runs in a child process, and threads started in the parent would not exist there.
TEST_F(UpdaterTest, ErrorOnTheUpdaterThreadEndsTheProgramWithStatusOne) {
    hosted.writeFile(GENERIC_LIST, "Host = http://127.0.0.1\nData/a.txt = x\n");
    sign(GENERIC_LIST);
    startProgram();
    // Held by the parent across both passes, as each child binds port 80 in turn.
    veltrane::test::TestLock portLock("http-port-80");
    // Once as the programs end, once with a handler that returns to its caller.
    for (bool handlerReturns : {false, true}) {
        SCOPED_TRACE(handlerReturns);
        // Passes only if the child exits with code 1 and its error output matches the pattern. The
        // handler set inside affects the child alone. Even when that handler returns, an error on
        // the updater thread must still end the program, since no caller is there to catch it.
        EXPECT_EXIT(
            {
                if (handlerReturns) {
                    nuvra::core::ExceptionHandler::setEndOfProgram([] {});
                }
                test::UpdateHostStandIn host(hosted.getPath(), 80);
                Updater updater;
                updater.runThreaded();
            },
            testing::ExitedWithCode(1), "Exception thrown: .*bad lexical cast");
    }
}

// Checks single lists without a whole run, so nothing is downloaded or pruned and the updater's
// collected state can be inspected between calls.
class UpdaterListTest : public UpdaterTest {
protected:
    void SetUp() override {
        startProgram();
        // Built here and not as a plain member because the constructor evaluates the command line
        // and program path that startProgram() sets.
        updaterObject = std::make_unique<Updater>();
    }

    // The host and port given here say where the list is fetched. Where its files come from is
    // decided by the list's own header, so the two can differ.
    bool check(const std::string& listName) {
        return updater().checkFileList(LOCAL_HOST, listName, "/", host.getPort());
    }
    Updater& updater() { return *updaterObject; }

    // Port 0 lets the system pick a free port, so these tests need no lock and can run beside the
    // port 80 tests.
    test::UpdateHostStandIn host{hosted.getPath(), 0};
    std::unique_ptr<Updater> updaterObject;
};

TEST_F(UpdaterListTest, QueuesFilesWhoseChecksumDiffers) {
    installation.writeFile("Data/same.txt", test::CHECK_TEXT);
    installation.writeFile("Data/changed.txt", "changed");
    installation.writeFile("Binaries/libvel.so", test::CHECK_TEXT);
    // One file per outcome: equal, different, missing with a checksum other than 0, and missing
    // with checksum 0. The last is not queued, as a missing file and an empty one count as the
    // same.
    publish(GENERIC_LIST, "Data/same.txt = " + test::CHECK_CHECKSUM + "\nData/changed.txt = " +
                              test::CHECK_CHECKSUM + "\nData/missing.txt = 7\nData/missing-empty.txt = 0\n");
    // The .gz ending belongs to the download only. The entry is compared with the installed
    // Binaries/libvel.so, which matches, so this list adds no second element to getFileLists().
    publish(PROGRAM_LIST, "Binaries/libvel.so.gz = " + test::CHECK_CHECKSUM + "\n");
    ASSERT_TRUE(check(GENERIC_LIST));
    ASSERT_TRUE(check(PROGRAM_LIST));

    ASSERT_EQ(updater().getFileLists().size(), 1u);
    const UpdateFileList& pending = updater().getFileLists().front();
    // The queue holds the checksums from the list, not those of the installed files, so a download
    // can be compared with what was announced.
    EXPECT_EQ(pending.files, (std::map<std::string, unsigned int>{{"Data/changed.txt", 3421780262u},
                                                                  {"Data/missing.txt", 7}}));
    EXPECT_EQ(pending.host, LOCAL_HOST);
    EXPECT_EQ(pending.uri, "/.updater/");
    // The list was fetched from the host's own port, but names none for its files, so the default
    // applies.
    EXPECT_EQ(pending.port, 80);
    EXPECT_EQ(updater().getDownloadCount(), 2u);
    EXPECT_TRUE(updater().isUpdateDetected());
    EXPECT_EQ(log.count("Update detected."), 1);
    // Matching files are included too, with .gz stripped: this set says what belongs to the
    // installation, not what needs fetching.
    EXPECT_EQ(updater().getListedFiles(),
              (boost::unordered_set<std::string>{"Data/same.txt", "Data/changed.txt", "Data/missing.txt",
                                                 "Data/missing-empty.txt", "Binaries/libvel.so"}));
    // Files that are not installed get no entry in the cache.
    EXPECT_TRUE(updater().getChecksums().contains("Binaries/libvel.so"));
    EXPECT_FALSE(updater().getChecksums().contains("Data/missing.txt"));
    EXPECT_FALSE(updater().getChecksums().contains("Data/missing-empty.txt"));
}

TEST_F(UpdaterListTest, CachedChecksumsAreTrustedOverTheInstalledFiles) {
    // Both entries contradict the files. The cache calls a.txt current although it has changed,
    // and gives 5 for b.txt although its content is right. Expecting only b.txt in the queue
    // proves that the cache decides.
    installation.writeFile(CACHE_FILE, "Data/a.txt = " + test::CHECK_CHECKSUM + "\nData/b.txt = 5\n");
    installation.writeFile("Data/a.txt", "changed since");
    installation.writeFile("Data/b.txt", test::CHECK_TEXT);
    publish(GENERIC_LIST,
            "Data/a.txt = " + test::CHECK_CHECKSUM + "\nData/b.txt = " + test::CHECK_CHECKSUM + "\n");
    // Loads the cache explicitly, since checkFileList() is called here without the run that would
    // otherwise read it.
    updater().getChecksums().read("");
    ASSERT_TRUE(check(GENERIC_LIST));

    ASSERT_EQ(updater().getFileLists().size(), 1u);
    EXPECT_EQ(updater().getFileLists().front().files.count("Data/a.txt"), 0u);
    EXPECT_EQ(updater().getFileLists().front().files.count("Data/b.txt"), 1u);
}

// Two differences in the first list and one in the second give a download count of 3, while the
// matching file is listed but not counted. The update is announced once, not once per list. The
// file hosts are never contacted, so their names need not resolve.
TEST_F(UpdaterListTest, CountsDifferencesAcrossLists) {
    installation.writeFile("Data/same.txt", test::CHECK_TEXT);
    publish(GENERIC_LIST, "Data/a.txt = 1\nData/b.txt = 2\nData/same.txt = " + test::CHECK_CHECKSUM + "\n",
            "http://first");
    // Written by hand to set a Port and leave out the URI, which then becomes "/".
    hosted.writeFile(PROGRAM_LIST, "Host = http://second\nPort = 8080\nBinaries/Veltrane = 3\n");
    sign(PROGRAM_LIST);
    ASSERT_TRUE(check(GENERIC_LIST));
    ASSERT_TRUE(check(PROGRAM_LIST));

    ASSERT_EQ(updater().getFileLists().size(), 2u);
    EXPECT_EQ(updater().getFileLists()[0].host, "http://first");
    EXPECT_EQ(updater().getFileLists()[0].files.size(), 2u);
    EXPECT_EQ(updater().getFileLists()[1].host, "http://second");
    EXPECT_EQ(updater().getFileLists()[1].port, 8080);
    EXPECT_EQ(updater().getFileLists()[1].uri, "/");
    EXPECT_EQ(updater().getDownloadCount(), 3u);
    EXPECT_EQ(log.count("Update detected."), 1);
    EXPECT_EQ(updater().getListedFiles().count("Data/same.txt"), 1u);
}

// A refused key is neither queued nor hashed: nothing of the installation
// outside the list's folders is even read.
TEST_F(UpdaterListTest, ListsNamingNothingOrOutsideTheirFoldersChangeNothing) {
    installation.writeFile("Binaries/x.so", test::CHECK_TEXT);
    installation.writeFile("Data/a.txt", test::CHECK_TEXT);
    // The folders depend on the list: Binaries/x.so is refused here, though the program list may
    // name files in Binaries/. Both entries are refused, hence two warnings.
    publish(GENERIC_LIST, "Binaries/x.so = 1\nConfig/UpdateKey.pem = 1\n");
    // The first six keys are absolute, climb upwards or are unusual spellings, such as a doubled
    // slash, a leading "./" or a backslash; they are refused even where they would lead to an
    // installed file. The last two are plain paths in folders not open to this list. That makes
    // eight warnings.
    publish(PROGRAM_LIST,
            "../x = 1\n/x = 1\nC:/x = 1\n./Binaries/x.so = 1\nBinaries//x.so = 1\nData\\a.txt = 1\n"
            "Data/a.txt = 1\nConfig/UpdateKey.pem = 1\n");
    // Refused entries are skipped one by one and do not fail the list, so the result is still
    // true. Only the list that cannot be fetched at the end gives false.
    ASSERT_TRUE(check(GENERIC_LIST));
    ASSERT_TRUE(check(PROGRAM_LIST));

    EXPECT_TRUE(updater().getFileLists().empty());
    EXPECT_TRUE(updater().getListedFiles().empty());
    EXPECT_TRUE(updater().getChecksums().isEmpty());
    EXPECT_FALSE(updater().isUpdateDetected());
    EXPECT_EQ(log.count("Warning: Refused file \"", "\" in \"" + GENERIC_LIST + "\""), 2);
    EXPECT_EQ(log.count("Warning: Refused file \"", "\" in \"" + PROGRAM_LIST + "\""), 8);
    EXPECT_FALSE(check("Missing.4.fl"));
}

}  // namespace
}  // namespace veltrane::shared::core
