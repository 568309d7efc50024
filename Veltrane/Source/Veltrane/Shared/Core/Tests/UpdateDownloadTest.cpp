#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/System/CRC.h"
#include "Nuvra/System/Compressor.h"
#include "Nuvra/System/Executable.h"
#include "Support/TemporaryDirectory.h"
#include "Veltrane/Shared/Core/CommandLineOptions.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateInstallation.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateSigningKeys.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::shared::core {
namespace {

using nuvra::core::Singleton;
using Requests = std::vector<std::string>;
using test::GENERIC_LIST;
using test::LOCAL_HOST;
using test::PROGRAM_LIST;

// With the leading slash, as the lists and the recorded requests have it. Where a path below the
// hosted folder is built, substr(1) takes it off.
const std::string GENERIC_URI = "/.updater/Generic/";
const std::string PROGRAM_URI = "/.updater/Linux-x86_64/";
// The length is given because the text contains a zero byte: without it the string would end after
// the first 13 characters. The 39 bytes are 12 of text, three control bytes and 24 of text.
const std::string LIBRARY("library code\n\0\x01 with bytes of any value", 39);
const std::string SIGNATURE_ERROR = "Error: Signature of file \"Binaries/libvel.so\" is not valid.";

// An installation in which an update check has found files to download: the
// lists come from a host on a free port, and the files they name from there too.
class UpdateDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerUpdaterArguments();
        // Lets the code under test take the installation's program for the running one, instead of
        // the test program.
        Singleton<nuvra::system::Executable>::getInstance().setPath(installation.path("Binaries/Veltrane"));
        installation.writeFile("Binaries/Veltrane", "program");
        // The lists and the program files are checked against this key, so it has to be there
        // before check().
        installation.writeFile("Config/UpdateKey.pem", readPublicKey());
        updater = std::make_unique<Updater>();
    }
    void TearDown() override {
        // The updater goes first, so that it does not outlive the singletons.
        updater.reset();
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    std::string readPublicKey() const { return veltrane::test::readWholeFile(keys.getPublicKey()); }

    // Publishes a file under the list's path and returns its list line.
    std::string host(const std::string& uri, const std::string& key, const std::string& content) const {
        hosted.writeFile(uri.substr(1) + key, content);
        return key + " = " + checksumOf(hosted / (uri.substr(1) + key)) + "\n";
    }
    // The library signed with the key, published compressed as Binaries/libvel.so.gz.
    std::string hostLibrary(const test::UpdateSigningKeys& signer,
                            const std::string& content = LIBRARY) const {
        // The steps depend on their order: the content is written anew, which drops an earlier
        // signature, then signed, and compressed with the signature inside.
        scratch.writeFile("libvel.so", content);
        EXPECT_TRUE(UpdateSignature::append(scratch / "libvel.so", signer.getPrivateKey()));
        std::filesystem::create_directories(hosted / (PROGRAM_URI.substr(1) + "Binaries"));
        nuvra::system::Compressor().compressFile(scratch / "libvel.so",
                                                 hosted / (PROGRAM_URI.substr(1) + "Binaries/libvel.so.gz"),
                                                 nuvra::system::Compressor::DEFAULT_COMPRESSION);
        // The name is that of the compressed file, the checksum that of the signed library before
        // compression, since the updater compares after unpacking.
        return "Binaries/libvel.so.gz = " + checksumOf(scratch / "libvel.so") + "\n";
    }
    static std::string checksumOf(const std::string& file) {
        return nuvra::core::toString(nuvra::system::CRC::computeCRC32(file));
    }

    // Both lists as the publisher writes them, then the check of both.
    void check(const std::string& genericLines, const std::string& programLines) {
        // The port has to be in the lists, because the files are fetched from the host and port
        // that they name.
        const std::string header =
            "Host = " + LOCAL_HOST + "\nPort = " + nuvra::core::toString(server.getPort());
        hosted.writeFile(GENERIC_LIST, header + "\nURI = " + GENERIC_URI + "\n" + genericLines);
        hosted.writeFile(PROGRAM_LIST, header + "\nURI = " + PROGRAM_URI + "\n" + programLines);
        for (const std::string& list : {GENERIC_LIST, PROGRAM_LIST}) {
            // Signed once the text is complete; the signature is appended to the list file.
            ASSERT_TRUE(UpdateSignature::append(hosted / list, keys.getPrivateKey()));
        }
        ASSERT_TRUE(updater->checkFileList(LOCAL_HOST, GENERIC_LIST, "/", server.getPort()));
        ASSERT_TRUE(updater->checkFileList(LOCAL_HOST, PROGRAM_LIST, "/", server.getPort()));
    }
    // The requests for listed files, without those for the lists.
    Requests fileRequests() const {
        Requests requests = server.getRequests();
        return Requests(requests.begin() + 2, requests.end());
    }

    // The hosted folder is declared before the server, which gets its path. Port 0 lets the system
    // choose, so these tests need no lock as those on port 80 do.
    test::UpdateInstallation installation;
    veltrane::test::TemporaryDirectory hosted;
    veltrane::test::TemporaryDirectory scratch;
    test::UpdateHostStandIn server{hosted.getPath(), 0};
    test::UpdateSigningKeys keys;
    test::LogCapture log;
    std::unique_ptr<Updater> updater;
};

TEST_F(UpdateDownloadTest, BringsEveryQueuedFileUncompressedIntoTheTemporaryDirectory) {
    // Differs from the published content, which puts the file in the queue. The library is queued
    // because it is not installed at all.
    installation.writeFile("Data/a.txt", "old");
    check(host(GENERIC_URI, "Data/a.txt", "new"), hostLibrary(keys));
    updater->downloadUpdate();

    const std::vector<std::string> progress = {"Downloading \"Data/a.txt\" (1/2)...",
                                               "Downloading \"Binaries/libvel.so.gz\" (2/2)...",
                                               "Uncompressing \"Binaries/libvel.so.gz\" (2/2)..."};
    std::vector<std::string> shown;
    for (const std::string& line : log.getLines()) {
        // "ing \"" matches Downloading and Uncompressing, but Removing too, so the comparison with
        // progress also shows that nothing was deleted.
        if (line.find("ing \"") != std::string::npos) {
            shown.push_back(line.substr(line.find("] ") + 2));
        }
    }
    EXPECT_EQ(shown, progress);
    EXPECT_EQ(installation.readFile("Temp/Data/a.txt"), "new");
    EXPECT_EQ(installation.readFile("Temp/Binaries/libvel.so"), scratch.readFile("libvel.so"));
    // The compressed file is gone after unpacking, so it cannot end up among the files to install.
    EXPECT_FALSE(installation.exists("Temp/Binaries/libvel.so.gz"));
    EXPECT_EQ(fileRequests(), (Requests{GENERIC_URI + "Data/a.txt", PROGRAM_URI + "Binaries/libvel.so.gz"}));
    // A program file is ready to run once it has passed its check.
    auto permissions = std::filesystem::status(installation.path("Temp/Binaries/libvel.so")).permissions();
    EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    // Downloading leaves the installation as it was; replacing files is left to the temporary
    // copy.
    EXPECT_EQ(installation.readFile("Data/a.txt"), "old");
    // What the temporary copy is to install, and nothing else.
    EXPECT_EQ(installation.readFile("Temp/Update.files"), "Data/a.txt\nBinaries/libvel.so\n");
}

// A file in Temp/ that already has the listed checksum is taken as it is. This lets an interrupted
// update go on where it stopped.
TEST_F(UpdateDownloadTest, CompleteDownloadIsNotFetchedAgain) {
    installation.writeFile("Temp/Data/a.txt", "new");
    check(host(GENERIC_URI, "Data/a.txt", "new") + host(GENERIC_URI, "Data/b.txt", "b"), "");
    updater->downloadUpdate();

    // The file is still announced and counted, although no request is sent for it; the progress
    // numbers cover the whole queue.
    EXPECT_EQ(log.count("Downloading \"Data/a.txt\" (1/2)..."), 1);
    EXPECT_EQ(fileRequests(), Requests{GENERIC_URI + "Data/b.txt"});
    EXPECT_EQ(installation.readFile("Temp/Data/b.txt"), "b");
}

TEST_F(UpdateDownloadTest, FileThatFailsEndsTheRunAndTheEarlierOnesStay) {
    struct Case {
        std::string name;
        std::string hostedContent;
        std::string error;
    };
    // An empty hostedContent means that the file is not published, so the host answers 404. In the
    // second case the host serves a file whose checksum is not the listed one.
    const Case cases[] = {
        {"missing on the host", "", "Error: Updating failed. You can use --no-update to bypass updating."},
        {"other content on the host", "served",
         "Error: Checksum of file \"Data/b.txt\" does not match remote checksum. Try restarting."},
    };
    const std::string aLine = host(GENERIC_URI, "Data/a.txt", "new");
    // Written to the scratch folder just to get a checksum. This content is not hosted, so what
    // the host serves cannot match the line.
    scratch.writeFile("b.txt", "listed");
    const std::string bLine = "Data/b.txt = " + checksumOf(scratch / "b.txt") + "\n";
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        // A new Updater has an empty queue; the old one would still hold the files of the case
        // before.
        updater = std::make_unique<Updater>();
        std::filesystem::remove(hosted / (GENERIC_URI.substr(1) + "Data/b.txt"));
        if (!expected.hostedContent.empty()) {
            hosted.writeFile(GENERIC_URI.substr(1) + "Data/b.txt", expected.hostedContent);
        }
        // Complete already, so b.txt is the only file to be requested.
        installation.writeFile("Temp/Data/a.txt", "new");
        // The server keeps the requests of all cases. Skipping those before this one and the two
        // for the lists leaves the files: with 3 earlier requests, the range starts at index 5.
        std::size_t before = server.getRequests().size();
        // Captures the messages of this case alone; the fixture's log would add up over the cases.
        test::LogCapture runLog;
        check(aLine + bLine, "");
        EXPECT_THROW(updater->downloadUpdate(), nuvra::core::Exception);

        EXPECT_EQ(runLog.count("UpdateDownload::downloadUpdate", expected.error), 1);
        Requests requests = server.getRequests();
        EXPECT_EQ(Requests(requests.begin() + static_cast<long>(before) + 2, requests.end()),
                  Requests{GENERIC_URI + "Data/b.txt"});
        // The failure does not undo a.txt, so the next start has less to fetch. The failed b.txt
        // stays as well, in both cases, and is no obstacle to a later run, which requests it
        // again.
        EXPECT_EQ(installation.readFile("Temp/Data/a.txt"), "new");
        EXPECT_TRUE(installation.exists("Temp/Data/b.txt"));
    }
}

// In each case the checksum in the list fits the file, so the signature is what stops the
// download.
TEST_F(UpdateDownloadTest, ProgramFilesNeedTheTrustedSignature) {
    test::UpdateSigningKeys otherKeys;
    struct Case {
        std::string name;
        std::function<std::string()> publish;
        bool keyInstalled;
    };
    // A signed library whose last content byte changed after signing.
    auto tampered = [&] {
        std::string line = hostLibrary(keys, LIBRARY);
        std::string library = scratch.readFile("libvel.so");
        // LIBRARY.size() - 1 is index 38, the last byte of the content. The appended signature
        // starts after it and stays whole.
        library[LIBRARY.size() - 1] = 'X';
        scratch.writeFile("libvel.so", library);
        // Compressed and listed again after the change. With the old checksum the file would fail
        // the comparison before its signature mattered.
        nuvra::system::Compressor().compressFile(scratch / "libvel.so",
                                                 hosted / (PROGRAM_URI.substr(1) + "Binaries/libvel.so.gz"),
                                                 nuvra::system::Compressor::DEFAULT_COMPRESSION);
        return "Binaries/libvel.so.gz = " + checksumOf(scratch / "libvel.so") + "\n";
    };
    // The unsigned library is published uncompressed, the others as .gz, so both ways are covered.
    const Case cases[] = {
        {"unsigned", [&] { return host(PROGRAM_URI, "Binaries/libvel.so", LIBRARY); }, true},
        {"byte flipped", tampered, true},
        {"other key", [&] { return hostLibrary(otherKeys); }, true},
        {"no trusted key", [&] { return hostLibrary(keys); }, false},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        updater = std::make_unique<Updater>();
        // A file left from the case before could otherwise be taken as a complete download or be
        // mistaken for a result of this one.
        std::filesystem::remove_all(installation.path("Temp"));
        std::filesystem::remove_all(hosted / PROGRAM_URI.substr(1));
        // Put back for each case, since a case without the key deletes it.
        installation.writeFile("Config/UpdateKey.pem", readPublicKey());
        test::LogCapture runLog;
        check(host(GENERIC_URI, "Data/a.txt", "data"), expected.publish());
        // The lists need the key too: it goes once they have passed.
        if (!expected.keyInstalled) {
            std::filesystem::remove(installation.path("Config/UpdateKey.pem"));
        }
        EXPECT_THROW(updater->downloadUpdate(), nuvra::core::Exception);

        EXPECT_EQ(runLog.count("UpdateDownload::downloadUpdate", SIGNATURE_ERROR), 1);
        // Neither the library nor its compressed form may remain: unlike a data file with a wrong
        // checksum, a program file that fails its signature is deleted.
        EXPECT_FALSE(installation.exists("Temp/Binaries/libvel.so"));
        EXPECT_FALSE(installation.exists("Temp/Binaries/libvel.so.gz"));
        // Data files carry no signature.
        EXPECT_EQ(installation.readFile("Temp/Data/a.txt"), "data");
    }
}

// Temp/ must hold nothing but this update's files when the copy starts from it. Leftovers are
// judged by the queue and not by the lists alone.
TEST_F(UpdateDownloadTest, LeftoversThatNoListQueuesAreDeletedFirst) {
    installation.writeFile("Data/a.txt", "old");
    // Listed below with the checksum it has, so it is up to date and not queued. The file of the
    // same name in Temp/ is therefore a leftover, although a list names it.
    installation.writeFile("Binaries/libkept.so", "kept");
    // An earlier run's files: unchecked ones, a complete one and a cut one of this update.
    installation.writeFile("Temp/Binaries/evil.so", "evil");
    installation.writeFile("Temp/Binaries/Veltrane", "copy of a failed hand-over");
    installation.writeFile("Temp/Binaries/libkept.so", "unchecked");
    installation.writeFile("Temp/Data/old/gone.txt", "old");
    installation.writeFile("Temp/Data/a.txt", "new");
    installation.writeFile("Temp/Binaries/libvel.so.gz", "cut");
    // An old manifest that names the key. It has to be replaced, or the copy would work from the
    // wrong list.
    installation.writeFile("Temp/Update.files", "Config/UpdateKey.pem\n");
    // Links that pass a file elsewhere off as a download, or lead out of the directory.
    scratch.writeFile("b.txt", "bee");
    // The content behind this link even has the listed checksum. It is removed all the same,
    // because its target could change after the check.
    std::filesystem::create_symlink(scratch / "b.txt", installation.path("Temp/Data/b.txt"));
    // Removing this link must not touch the folder it points to; the key in Config/ shows whether
    // it did.
    std::filesystem::create_directory_symlink(installation.path("Config"),
                                              installation.path("Temp/Binaries/sub"));
    check(host(GENERIC_URI, "Data/a.txt", "new") + host(GENERIC_URI, "Data/b.txt", "bee"),
          hostLibrary(keys) + host(PROGRAM_URI, "Binaries/libkept.so", "kept"));
    updater->downloadUpdate();

    for (const char* removed :
         {"Temp/Binaries/evil.so", "Temp/Binaries/Veltrane", "Temp/Binaries/libkept.so",
          "Temp/Data/old/gone.txt", "Temp/Update.files", "Temp/Data/b.txt", "Temp/Binaries/sub"}) {
        // Data/a.txt and libvel.so.gz are not in this list: both are queued, so they are kept for
        // the download to examine.
        EXPECT_EQ(log.count("Removing \"../" + std::string(removed) + "\"."), 1) << removed;
    }
    // Update.files and Data/b.txt are left out here, because the run writes both anew after
    // removing them.
    for (const char* removed : {"Temp/Binaries/evil.so", "Temp/Binaries/Veltrane", "Temp/Binaries/libkept.so",
                                "Temp/Data/old/gone.txt", "Temp/Binaries/sub"}) {
        EXPECT_EQ(std::filesystem::symlink_status(installation.path(removed)).type(),
                  std::filesystem::file_type::not_found)
            << removed;
    }
    // symlink_status() looks at the entry itself, so a link to a plain file would not pass.
    EXPECT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::symlink_status(installation.path("Temp/Data/b.txt"))));
    EXPECT_EQ(installation.readFile("Config/UpdateKey.pem"), readPublicKey());
    EXPECT_EQ(installation.readFile("Temp/Update.files"), "Data/a.txt\nData/b.txt\nBinaries/libvel.so\n");
    // a.txt was complete and is not requested. The cut libvel.so.gz is fetched again, and so is
    // b.txt, whose link was not accepted as a download.
    EXPECT_EQ(fileRequests(), (Requests{GENERIC_URI + "Data/b.txt", PROGRAM_URI + "Binaries/libvel.so.gz"}));
    EXPECT_EQ(installation.readFile("Temp/Data/a.txt"), "new");
    EXPECT_EQ(installation.readFile("Temp/Binaries/libvel.so"), scratch.readFile("libvel.so"));
    EXPECT_FALSE(installation.exists("Temp/Binaries/libvel.so.gz"));
}

}  // namespace
}  // namespace veltrane::shared::core
