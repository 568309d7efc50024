/*
 * Runs the hand-over of an update with real processes: the installed probe downloads into Temp/
 * and starts the copy in Temp/Binaries with --apply-update, and that copy installs what
 * Temp/Update.files names and starts the updated program. A test lays out an installation, starts
 * one of these stages with startProbe() and judges it by exit code, logs, files left behind and
 * the arguments recorded in arguments.txt. Processes started by a probe are no children of the
 * test, so waitForLog() takes the place of waiting for them. A sleeper under an installed
 * program's name holds the copy back while a test looks at Temp/.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/System/CRC.h"
#include "Nuvra/System/Compressor.h"
#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateSigningKeys.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

namespace veltrane::shared::core {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using veltrane::test::ChildProcess;

// Does nothing but stay alive. Copied to the path of an installed program, it passes for a running
// instance of that program.
const std::string SLEEPER = "/usr/bin/sleep";
const std::string APPLY_LOG = "Logs/ApplyUpdate.log";
// The last step of the shared start-up, logged before the updater runs.
const std::string STARTED_UP = "Initializing language...";

// Splits a log into lines and drops the time stamp, so that tests can compare whole lines. A stamp
// is recognised by its brackets at positions 0 and 9; with the blank after it, it takes 11
// characters. Lines without one, such as those of arguments.txt or standard error, stay as they
// are.
Lines linesOf(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // The length check comes first: it keeps line[9] in range and substr(11) valid. A stamped
        // line of exactly 11 characters becomes an empty one.
        bool stamped = line.size() >= 11 && line[0] == '[' && line[9] == ']';
        lines.push_back(stamped ? line.substr(11) : line);
    }
    return lines;
}

// Counts the lines that contain the text anywhere, so a short text covers a whole family:
// "Updating \"" matches the line of any updated file. A line that holds the text twice still
// counts once.
long countLines(const Lines& lines, const std::string& text) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// An installation whose programs are the shared frame's probe running the
// updater, installed as the client "Veltrane". Paths are relative to its root.
class UpdateApplicationTest : public ::testing::Test {
protected:
    // The canonical path matters because tests compare root with paths the programs print, and a
    // program sees its working directory with symbolic links resolved. root can be built from
    // folder because folder is declared before it.
    UpdateApplicationTest() : root(fs::canonical(folder.getPath()).string()) {
        for (const char* directory : {"Binaries", "Config", "Data/Languages", "Logs"}) {
            fs::create_directories(path(directory));
        }
        // The installed programs refuse to start without their language table.
        writeFile("Data/Languages/English.lng", "lServerInfo = Server information\n");
        // This copy is also the program that the temporary copy starts again after an update.
        installCopy(UPDATE_PROBE_PROGRAM, "Binaries/Veltrane");
    }

    std::string path(const std::string& relative) const { return root + "/" + relative; }
    void writeFile(const std::string& relative, const std::string& contents) const {
        folder.writeFile(relative, contents);
    }
    std::string readFile(const std::string& relative) const { return folder.readFile(relative); }
    bool exists(const std::string& relative) const { return folder.exists(relative); }
    Lines readLog(const std::string& relative) const { return linesOf(readFile(relative)); }

    // Puts a program at a path of the installation, whatever was there before.
    void installCopy(const std::string& program, const std::string& relative) const {
        fs::create_directories(fs::path(path(relative)).parent_path());
        // copy_file() fails on an existing target. Removing the old file first also works while it
        // is being executed, since the running process keeps its own file and the new copy becomes
        // another one.
        fs::remove(path(relative));
        fs::copy_file(program, path(relative));
    }
    // A program file of the installation running until the test ends it.
    std::unique_ptr<ChildProcess> startSleeper(const std::string& relative) const {
        // The program has to be a copy inside the installation, because the updater looks for
        // processes by the path they run from. It ends by itself after 30 seconds, which bounds
        // how long it can hold anything back.
        installCopy(SLEEPER, relative);
        return std::make_unique<ChildProcess>(path(relative), std::vector<std::string>{"30"});
    }
    // Starts a probe of the installation in its own directory, as a user or
    // the previous run does; every run records its arguments.
    std::unique_ptr<ChildProcess> startProbe(const std::string& relative, const Lines& arguments) const {
        ChildProcess::Options options;
        // The updater works with paths relative to its directory: "../" leads from Binaries/ to
        // the installation root, but from Temp/Binaries/ to Temp/, where "../../" is the root.
        options.workingDirectory = fs::path(path(relative)).parent_path().string();
        // The environment passes on to the programs that the probe starts, so a whole chain of
        // runs adds its lines to the same arguments.txt, one line per run in the order of
        // starting.
        options.environment = {{"VELTRANE_PROBE_UPDATE", "1"},
                               {"VELTRANE_PROBE_ARGUMENTS_FILE", path("arguments.txt")}};
        return std::make_unique<ChildProcess>(path(relative), arguments, options);
    }
    Lines recordedArguments() const { return linesOf(readFile("arguments.txt")); }
    // Returns false when the text has not turned up within 60 seconds. Tests use it with
    // ASSERT_TRUE, since the checks after it would look at an unfinished run.
    bool waitForLog(const std::string& relative, const std::string& text) const {
        return veltrane::test::waitForFileText(path(relative), text, std::chrono::seconds(60));
    }

    veltrane::test::TemporaryDirectory folder;
    std::string root;
};

// The file-list host of the programs listens on port 80, which one test at a time may hold.
class UpdateApplicationOnPort80Test : public UpdateApplicationTest {
protected:
    // Publishes a file under the list's path and returns its list line.
    std::string publish(const std::string& uri, const std::string& key, const std::string& file) const {
        // The uri has no leading slash here, so that it can be joined to the hosted folder.
        fs::create_directories(fs::path(hosted / (uri + key)).parent_path());
        fs::copy_file(file, hosted / (uri + key));
        // The checksum is that of the published file itself. A compressed file is listed with the
        // checksum of its uncompressed content instead, so its list line has to be written by
        // hand.
        return key + " = " + checksumOf(file) + "\n";
    }
    // A signed copy of the file, as the publisher ships it.
    std::string sign(const std::string& file, const std::string& name) const {
        // The signature is appended to the file, so a copy is signed and the original keeps its
        // bytes.
        fs::copy_file(file, scratch / name);
        // EXPECT and not ASSERT, since ASSERT can be used only in functions that return void.
        EXPECT_TRUE(UpdateSignature::append(scratch / name, keys.getPrivateKey()));
        return scratch / name;
    }
    static std::string checksumOf(const std::string& file) {
        return nuvra::core::toString(nuvra::system::CRC::computeCRC32(file));
    }

    // The order of these members counts: the lock is taken before the host opens port 80 and
    // released after the host is gone, and the hosted folder exists before the host is given its
    // path.
    veltrane::test::TestLock portLock{"http-port-80"};
    veltrane::test::TemporaryDirectory hosted;
    veltrane::test::TemporaryDirectory scratch;
    test::UpdateHostStandIn host{hosted.getPath(), 80};
    test::UpdateSigningKeys keys;
};

// Follows one update through all three runs: the installed program downloads, the temporary copy
// installs, and the restarted program finds itself up to date. Each run is checked before the next
// one can spoil its traces.
TEST_F(UpdateApplicationOnPort80Test, HandOverInstallsTheUpdateAndRestartsTheProgram) {
    // The installed public key belongs to the pair that signs the lists and program files below.
    writeFile("Config/UpdateKey.pem", veltrane::test::readWholeFile(keys.getPublicKey()));
    // libvel.so differs from the published one and is to be replaced. libkept.so.1 is listed with
    // the checksum it already has, so it must not be downloaded.
    writeFile("Binaries/libvel.so", "old library");
    writeFile("Binaries/libkept.so.1", "kept library");
    // Three files that no list names. The prune at the end takes sub/inner.so and leaves the other
    // two.
    for (const char* other : {"Binaries/notes.txt", "Binaries/X.DLL", "Binaries/sub/inner.so"}) {
        writeFile(other, "not the program's");
    }
    writeFile("Data/a.txt", "old data");
    writeFile("Temp/Binaries/evil.so", "left by someone");
    // The update: new data, a new signed program and a new signed library, compressed.
    writeFile("scratch-data", "new data");
    // The same program as the installed one, but the appended signature changes its checksum. That
    // alone makes the installed Binaries/Veltrane count as outdated.
    const std::string newProgram = sign(UPDATE_PROBE_PROGRAM, "Veltrane");
    scratch.writeFile("plain-libvel.so", "new library");
    const std::string newLibrary = sign(scratch / "plain-libvel.so", "libvel.so");
    // Signed first, compressed afterwards: the signature belongs to the uncompressed library and
    // is still part of it when the updater has unpacked it.
    nuvra::system::Compressor().compressFile(newLibrary, scratch / "libvel.so.gz",
                                             nuvra::system::Compressor::DEFAULT_COMPRESSION);
    // Without a leading slash these serve as folders below the hosted directory; the URI lines of
    // the lists put the slash in front.
    const std::string genericURI = ".updater/Generic/";
    const std::string programURI = ".updater/Linux-x86_64/";
    hosted.writeFile("Generic.4.fl", "Host = http://127.0.0.1\nURI = /" + genericURI + "\n" +
                                         publish(genericURI, "Data/a.txt", path("scratch-data")));
    // The returned line is not used, as it holds the checksum of the .gz file. The list below
    // gives that of the signed library inside it.
    publish(programURI, "Binaries/libvel.so.gz", scratch / "libvel.so.gz");
    hosted.writeFile("Linux-x86_64.4.fl",
                     "Host = http://127.0.0.1\nURI = /" + programURI + "\n" +
                         publish(programURI, "Binaries/Veltrane", newProgram) +
                         "Binaries/libvel.so.gz = " + checksumOf(newLibrary) + "\n" +
                         "Binaries/libkept.so.1 = " + checksumOf(path("Binaries/libkept.so.1")) + "\n");
    // Signing comes last, because the signature covers the list as it stands; a line added later
    // would make it invalid.
    for (const char* list : {"Generic.4.fl", "Linux-x86_64.4.fl"}) {
        ASSERT_TRUE(UpdateSignature::append(hosted / list, keys.getPrivateKey()));
    }
    // An installed server holds the copy in its wait while the test looks at it.
    auto server = startSleeper("Binaries/VeltraneServer");
    const Lines arguments = {"--account-name=Tester", "--log-file=Probe.log"};

    auto first = startProbe("Binaries/Veltrane", arguments);
    // The first run ends once it has started the copy, so its download log is complete from here
    // on.
    ASSERT_EQ(first->wait(), 0) << first->getStandardError();
    // Three files are counted: the data file of the generic list comes first, then the two changed
    // program files in the order of their list. libkept.so.1 is not among them.
    const Lines downloadLog = readLog("Logs/DownloadUpdate.log");
    for (const char* line :
         {"Removing \"../Temp/Binaries/evil.so\".", "Downloading \"Data/a.txt\" (1/3)...",
          "Downloading \"Binaries/Veltrane\" (2/3)...", "Downloading \"Binaries/libvel.so.gz\" (3/3)...",
          "Uncompressing \"Binaries/libvel.so.gz\" (3/3)...", "Starting temporary copy..."}) {
        EXPECT_EQ(countLines(downloadLog, line), 1) << line;
    }
    EXPECT_EQ(downloadLog.back(), "Complete.");

    // Once this line is there the copy has started up, and the sleeping server keeps it from
    // installing. Without that hold the checks of Temp/ would race with the installation.
    ASSERT_TRUE(waitForLog(APPLY_LOG, STARTED_UP));
    // The downloaded program and library stay; the unchanged library and
    // nothing else joins them.
    EXPECT_EQ(readFile("Temp/Binaries/Veltrane"), veltrane::test::readWholeFile(newProgram));
    EXPECT_EQ(readFile("Temp/Binaries/libvel.so"), veltrane::test::readWholeFile(newLibrary));
    // The copy gets the unchanged library beside it as well, so that Temp/Binaries holds the
    // program with all its listed libraries.
    EXPECT_EQ(readFile("Temp/Binaries/libkept.so.1"), "kept library");
    std::set<std::string> copied;
    for (const auto& entry : fs::directory_iterator(path("Temp/Binaries"))) {
        copied.insert(entry.path().filename().string());
    }
    // The exact set also shows that evil.so, left there before the download, is gone.
    EXPECT_EQ(copied, (std::set<std::string>{"Veltrane", "libvel.so", "libkept.so.1"}));
    // Confirms that the copy is still waiting, so what was just read from Temp/ is the state
    // before installing.
    EXPECT_EQ(countLines(readLog(APPLY_LOG), "Applying update..."), 0);
    // The manifest names the files to install, under their uncompressed names. libkept.so.1 is
    // absent although it lies in Temp/Binaries: it was copied for the run, not downloaded.
    EXPECT_EQ(readFile("Temp/Update.files"), "Data/a.txt\nBinaries/Veltrane\nBinaries/libvel.so\n");
    // Whatever else turns up in the temporary directory now is not installed.
    writeFile("Temp/Data/planted.txt", "planted");
    // Were the copy to install all it finds in Temp/, this would replace the trusted key. The
    // manifest was written before, so it names neither planted file.
    writeFile("Temp/Config/UpdateKey.pem", "planted key");
    // Ends the wait; the copy now goes on to install.
    server->kill();

    // "Quit." comes from the restarted program, the last of the chain. Its end means that the two
    // runs before it have written their logs too.
    ASSERT_TRUE(waitForLog("Logs/Probe.log", "Quit.")) << readFile(APPLY_LOG);
    // The first run puts --apply-update in front of the user's arguments for the copy, and the
    // copy takes it off again for the restart. If it stayed, the restarted program would try to
    // install once more.
    EXPECT_EQ(recordedArguments(), (Lines{"--account-name=Tester --log-file=Probe.log",
                                          "--apply-update --account-name=Tester --log-file=Probe.log",
                                          "--account-name=Tester --log-file=Probe.log"}));
    const Lines applyLog = readLog(APPLY_LOG);
    // The order in which the files are installed is left open, so the paths go into a set. The
    // numbers still have to run 1, 2, 3 in the order of the lines.
    std::set<std::string> updated;
    unsigned int number = 0;
    for (const std::string& line : applyLog) {
        if (line.rfind("Updating \"../../", 0) == 0) {
            EXPECT_NE(line.find("\" (" + nuvra::core::toString(++number) + "/3)..."), std::string::npos)
                << line;
            // "Updating \"" has 10 characters, so the path starts at position 10. For "Updating
            // \"../../Data/a.txt\" (1/3)..." the closing quote is at 26, and 26 - 10 gives the 16
            // characters of the path.
            updated.insert(line.substr(10, line.find("\" (") - 10));
        }
    }
    EXPECT_EQ(updated, (std::set<std::string>{"../../Binaries/Veltrane", "../../Binaries/libvel.so",
                                              "../../Data/a.txt"}));
    // Guards the step back from end() below, which would be invalid on a shorter log.
    ASSERT_GE(applyLog.size(), 3u);
    EXPECT_EQ(Lines(applyLog.end() - 2, applyLog.end()), (Lines{"Starting updated version...", "Complete."}));
    // Compares positions in the log. A line that is not there gets the position after the last
    // one, so a log without "Applying update..." fails here.
    EXPECT_LT(std::find(applyLog.begin(), applyLog.end(), "Applying update...") - applyLog.begin(),
              std::find(applyLog.begin(), applyLog.end(), "Starting updated version...") - applyLog.begin());

    // The installed files are compared with their signed versions: the signature stays attached
    // after installation.
    EXPECT_EQ(readFile("Binaries/Veltrane"), veltrane::test::readWholeFile(newProgram));
    EXPECT_EQ(readFile("Binaries/libvel.so"), veltrane::test::readWholeFile(newLibrary));
    EXPECT_EQ(readFile("Data/a.txt"), "new data");
    EXPECT_FALSE(exists("Binaries/evil.so"));
    EXPECT_FALSE(exists("Data/planted.txt"));
    EXPECT_EQ(readFile("Config/UpdateKey.pem"), veltrane::test::readWholeFile(keys.getPublicKey()));
    EXPECT_EQ(readFile("Binaries/libkept.so.1"), "kept library");
    // The restarted program found nothing to update and tidied up.
    const Lines restartLog = readLog("Logs/Probe.log");
    // The restarted program does check again. That it detects nothing shows that the installed
    // files now match the lists; otherwise the programs would update and restart in a circle.
    EXPECT_EQ(countLines(restartLog, "Checking for updates..."), 1);
    EXPECT_EQ(countLines(restartLog, "Update detected."), 0);
    EXPECT_FALSE(exists("Temp"));
    // Of the programs' folder only what a publisher ships is pruned.
    EXPECT_FALSE(exists("Binaries/sub/inner.so"));
    EXPECT_TRUE(exists("Binaries/notes.txt"));
    EXPECT_TRUE(exists("Binaries/X.DLL"));
    // The cache lists the installed files by path, with libvel.so under its uncompressed name. Its
    // checksums are those the lists give, signatures included, and pruned or unlisted files do not
    // appear.
    EXPECT_EQ(readFile("Logs/Checksums.cache"),
              "Binaries/Veltrane = " + checksumOf(newProgram) +
                  "\nBinaries/libkept.so.1 = " + checksumOf(path("Binaries/libkept.so.1")) +
                  "\nBinaries/libvel.so = " + checksumOf(newLibrary) +
                  "\nData/a.txt = " + checksumOf(path("Data/a.txt")) + "\n");
    EXPECT_FALSE(exists("Logs/VeltraneGameProbe.error.log"));
}

// Starts the second stage directly, with Temp/ laid out by hand. With --update nothing is started
// afterwards, so no program asks the file-list host and port 80 is not needed.
TEST_F(UpdateApplicationTest, WithUpdateTheInstallationIsUpdatedAndNothingStarted) {
    installCopy(UPDATE_PROBE_PROGRAM, "Temp/Binaries/Veltrane");
    writeFile("Temp/Data/a.txt", "new");
    writeFile("Temp/Update.files", "Data/a.txt\n");
    writeFile("Data/a.txt", "old");
    // An entry for the file about to be replaced, with a checksum that does not fit. The cache has
    // to go with the update, or it would go on describing the old file.
    writeFile("Logs/Checksums.cache", "Data/a.txt = 5\n");
    auto copy = startProbe("Temp/Binaries/Veltrane", {"--apply-update", "--update"});
    ASSERT_EQ(copy->wait(), 0) << copy->getStandardError();

    EXPECT_EQ(readFile("Data/a.txt"), "new");
    EXPECT_FALSE(exists("Logs/Checksums.cache"));
    const Lines applyLog = readLog(APPLY_LOG);
    EXPECT_EQ(countLines(applyLog, "Updating \"../../Data/a.txt\" (1/1)..."), 1);
    // The broader text counts the lines of all installed files, so a.txt was the only one. The
    // program in Temp/Binaries is not in the manifest and is not installed.
    EXPECT_EQ(countLines(applyLog, "Updating \""), 1);
    EXPECT_EQ(countLines(applyLog, "Starting updated version..."), 0);
    // A single recorded line: no further run was started.
    EXPECT_EQ(recordedArguments(), Lines{"--apply-update --update"});
    // The copy's own log moved into the installation's and left nothing behind.
    EXPECT_FALSE(exists("Temp/Logs/VeltraneGameProbe.log"));
    EXPECT_EQ(countLines(applyLog, STARTED_UP), 1);
}

// The copy finds neither a manifest nor files to install, yet the user still gets the program
// back. The fixture with the host is needed because the restarted program checks for updates.
TEST_F(UpdateApplicationOnPort80Test, EmptyTemporaryDirectoryStillStartsTheUpdatedProgram) {
    installCopy(UPDATE_PROBE_PROGRAM, "Temp/Binaries/Veltrane");
    // Holds the copy between its start-up and its installation, so that its file can be deleted at
    // a known point.
    auto server = startSleeper("Binaries/VeltraneServer");
    auto copy = startProbe("Temp/Binaries/Veltrane", {"--apply-update", "--account-name=Tester"});
    ASSERT_TRUE(waitForLog(APPLY_LOG, STARTED_UP));
    // The copy's own file is the last one below Temp/; it runs on without it.
    fs::remove(path("Temp/Binaries/Veltrane"));
    // The deleted program goes on running, as Linux keeps the file of a running process until it
    // ends.
    server->kill();
    ASSERT_EQ(copy->wait(), 0) << copy->getStandardError();

    const Lines applyLog = readLog(APPLY_LOG);
    EXPECT_EQ(countLines(applyLog, "Applying update..."), 1);
    // Without a manifest there is nothing to install; this is a warning and not an error, so the
    // run still reaches the restart.
    EXPECT_EQ(countLines(applyLog, "Warning: Could not open \"../Update.files\"."), 1);
    EXPECT_EQ(countLines(applyLog, "Updating \""), 0);
    EXPECT_EQ(countLines(applyLog, "Starting updated version..."), 1);
    // No --log-file is given this time, so the restarted program logs under the probe's own name.
    // Waiting for its end also keeps the installation in place until it has finished.
    ASSERT_TRUE(waitForLog("Logs/VeltraneGameProbe.log", "Quit."));
    EXPECT_EQ(recordedArguments(), (Lines{"--apply-update --account-name=Tester", "--account-name=Tester"}));
}

// The manifest has seven lines. Two name paths that are refused at once, three lead through a
// symbolic link and are skipped with a warning, and two are installed: Data/a.txt and Data/d.txt.
TEST_F(UpdateApplicationTest, CopyInstallsOnlyTheCheckedDownloadsAndNeverThroughALink) {
    installCopy(UPDATE_PROBE_PROGRAM, "Temp/Binaries/Veltrane");
    writeFile("Config/UpdateKey.pem", "trusted key");
    writeFile("Secret", "secret");
    writeFile("Data/a.txt", "old");
    // The installation's own links: a folder elsewhere, a file that points at the key.
    fs::create_directories(path("Elsewhere"));
    // Data/Linked leads out of the data directory. Installing Data/Linked/b.txt would write into
    // Elsewhere, a folder that the manifest does not name.
    fs::create_directory_symlink(path("Elsewhere"), path("Data/Linked"));
    // Writing through this link would overwrite the key. The link itself has to be replaced.
    fs::create_symlink(path("Config/UpdateKey.pem"), path("Data/d.txt"));
    writeFile("Temp/Data/a.txt", "new");
    writeFile("Temp/Data/Linked/b.txt", "through the link");
    writeFile("Temp/Data/d.txt", "new d");
    // Links in the temporary directory that would pass other files off as downloads.
    fs::create_symlink(path("Secret"), path("Temp/Data/c.txt"));
    fs::create_directories(path("Temp/Docs"));
    fs::create_directory_symlink(path("Config"), path("Temp/Docs/Keys"));
    // Planted beside the downloads, or in a manifest line no list could name.
    writeFile("Temp/Data/planted.txt", "planted");
    writeFile("Temp/Config/UpdateKey.pem", "planted key");
    writeFile("Temp/Update.files",
              "Data/a.txt\nData/Linked/b.txt\nData/c.txt\nDocs/Keys/UpdateKey.pem\nData/d.txt\n"
              "Config/UpdateKey.pem\n../Secret\n");
    // No manifest line may end the run: the bad ones stand between and after the good ones, and
    // the exit code is still 0.
    auto copy = startProbe("Temp/Binaries/Veltrane", {"--apply-update", "--update"});
    ASSERT_EQ(copy->wait(), 0) << copy->getStandardError();

    EXPECT_EQ(readFile("Data/a.txt"), "new");
    // symlink_status() does not follow links, so this tells a new plain file from a link that was
    // written through. The unchanged key below shows the same from the other side.
    EXPECT_EQ(fs::symlink_status(path("Data/d.txt")).type(), fs::file_type::regular);
    EXPECT_EQ(readFile("Data/d.txt"), "new d");
    EXPECT_EQ(readFile("Config/UpdateKey.pem"), "trusted key");
    EXPECT_TRUE(fs::is_empty(path("Elsewhere")));
    for (const char* absent : {"Data/c.txt", "Docs", "Data/planted.txt"}) {
        // symlink_status() again, because exists() follows a link and would miss one that was
        // installed but points nowhere.
        EXPECT_EQ(fs::symlink_status(path(absent)).type(), fs::file_type::not_found) << absent;
    }
    const Lines applyLog = readLog(APPLY_LOG);
    // The total is 5 and not 7: refused lines are dropped before counting, while files skipped
    // because of a link keep their numbers.
    EXPECT_EQ(countLines(applyLog, "/5)..."), 5);
    for (const char* warning :
         {"Warning: Refused file \"Config/UpdateKey.pem\" in \"../Update.files\".",
          "Warning: Refused file \"../Secret\" in \"../Update.files\".",
          "Warning: \"../../Data/Linked/b.txt\" lies behind a symbolic link or a file; not installed.",
          "Warning: \"../Data/c.txt\" is no plain file of the update; not installed.",
          "Warning: \"../Docs/Keys/UpdateKey.pem\" is no plain file of the update; not installed."}) {
        EXPECT_EQ(countLines(applyLog, warning), 1) << warning;
    }
    // Counts from the start of the installation, so that warnings of the start-up do not matter.
    // Were the line not there, the range would be empty and the count below would fail.
    const Lines applying(std::find(applyLog.begin(), applyLog.end(), "Applying update..."), applyLog.end());
    EXPECT_EQ(countLines(applying, "Warning: "), 5) << readFile(APPLY_LOG);
}

// The copy installs into the directory two levels up, so from another place it would change the
// wrong files. It must stop before it installs or writes its log.
TEST_F(UpdateApplicationTest, CopyRefusesAnyWorkingDirectoryButTempBinaries) {
    writeFile("Temp/Data/a.txt", "new");
    writeFile("Data/a.txt", "old");
    // Each path is wrong in one way: no Temp above it, another parent, another last folder, and a
    // parent that differs only in case.
    for (const std::string directory : {"Binaries", "Work/Binaries", "Temp/Bin", "temp/Binaries"}) {
        SCOPED_TRACE(directory);
        // The fixture has already installed the probe in Binaries.
        if (directory != "Binaries") {
            installCopy(UPDATE_PROBE_PROGRAM, directory + "/Veltrane");
        }
        // --force-update lifts the wait for running programs, but not this check.
        auto copy = startProbe(directory + "/Veltrane", {"--apply-update", "--force-update"});
        EXPECT_EQ(copy->wait(), 1);
        // The path in the message is the one the program sees, which equals path(directory)
        // because root is canonical.
        EXPECT_EQ(
            countLines(linesOf(copy->getStandardError()),
                       "UpdateApplication::prepareUpdate(): Error: Wrong working directory detected \"" +
                           path(directory) + "\"."),
            1)
            << copy->getStandardError();
        EXPECT_EQ(readFile("Data/a.txt"), "old");
        EXPECT_TRUE(exists("Temp/Data/a.txt"));
        EXPECT_FALSE(exists(APPLY_LOG));
    }
}

// Runs the same hand-over twice with the client running: first the copy has to wait, then
// --force-update lets it go ahead. There is no manifest, so the tests look at the order of log
// lines and not at installed files.
TEST_F(UpdateApplicationTest, CopyWaitsForTheInstalledClientUnlessForced) {
    writeFile("Temp/Data/a.txt", "new");
    const std::string request = "Please close all instances of \"" + root + "/Binaries/Veltrane\".";
    {
        SCOPED_TRACE("waiting");
        installCopy(UPDATE_PROBE_PROGRAM, "Temp/Binaries/Veltrane");
        auto client = startSleeper("Binaries/Veltrane");
        // Taken before the copy starts, so the measured time contains its whole wait.
        auto started = std::chrono::steady_clock::now();
        auto copy = startProbe("Temp/Binaries/Veltrane", {"--apply-update", "--update"});
        ASSERT_TRUE(waitForLog(APPLY_LOG, request));
        // Twenty polls 100 ms apart come before the request.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        // Long enough for a few more polls after the request; the copy must neither give up nor go
        // ahead.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(copy->isRunning());
        EXPECT_EQ(countLines(readLog(APPLY_LOG), "Applying update..."), 0);
        client->kill();
        ASSERT_EQ(copy->wait(), 0) << copy->getStandardError();
        const Lines applyLog = readLog(APPLY_LOG);
        // The request is written once and not repeated by the polls that follow it.
        EXPECT_EQ(countLines(applyLog, request), 1);
        EXPECT_LT(std::find(applyLog.begin(), applyLog.end(), request) - applyLog.begin(),
                  std::find(applyLog.begin(), applyLog.end(), "Applying update...") - applyLog.begin());
    }
    {
        SCOPED_TRACE("forced");
        installCopy(UPDATE_PROBE_PROGRAM, "Temp/Binaries/Veltrane");
        auto client = startSleeper("Binaries/Veltrane");
        auto copy = startProbe("Temp/Binaries/Veltrane", {"--apply-update", "--update", "--force-update"});
        // The limit of 20 seconds is below the 30 the sleeper lives, so a copy that waits for the
        // client cannot pass by outlasting it.
        ASSERT_EQ(copy->wait(std::chrono::seconds(20)), 0) << copy->getStandardError();
        // Forcing means going ahead beside the running client, not ending it.
        EXPECT_TRUE(client->isRunning());
        const Lines applyLog = readLog(APPLY_LOG);
        // The waiting run wrote this request into the same file. A count of 0 therefore also shows
        // that each run starts its log anew.
        EXPECT_EQ(countLines(applyLog, "Please close all instances"), 0);
        EXPECT_EQ(countLines(applyLog, "Applying update..."), 1);
    }
}

}  // namespace
}  // namespace veltrane::shared::core
