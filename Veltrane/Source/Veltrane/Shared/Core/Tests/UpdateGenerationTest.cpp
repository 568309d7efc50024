/*
 * Runs UpdateGeneration::generateUpdate on an installation built file by file and checks what it
 * leaves in Binaries/: a signed list such as Generic.4.fl and a folder named after the platform
 * with the files that the list names. Generic draws on the data folders, another platform on the
 * programs in its own folder, such as Linux-x86_64_Binaries. A test writes its source files, calls
 * generate and reads the result back through readList, which also checks the signature. Further
 * tests make sure that a bad platform or key changes nothing, and the last one generates through
 * the command line of a separate program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/System/CRC.h"
#include "Nuvra/System/Compressor.h"
#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateInstallation.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateSigningKeys.h"
#include "Veltrane/Shared/Core/UpdateGeneration.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

namespace veltrane::shared::core {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using LineSet = std::set<std::string>;

// The std::string around the first literal makes + work, as two character arrays or pointers
// cannot be added.
const std::string HOST_LINE = std::string("Host = ") + VELTRANE_UPDATE_HOST;

// A line end closes a line and opens no new one, so "a\nb\n" gives two lines and not three. Empty
// lines within the text are kept.
Lines linesOf(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The publisher's machine: a complete installation whose Binaries/ is the
// working directory, with the built programs of each platform beside it.
class UpdateGenerationTest : public ::testing::Test {
protected:
    // GoogleTest calls this before the fixture's members are destroyed, so the log capture, the
    // keys and the installation still exist while the singletons go.
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    // Signs with the fixture's own key, which is what lets readList verify with the matching
    // public key. The development flag shows up in the list as the URI prefix /.dev-updater/ in
    // place of /.updater/.
    void generate(const std::string& platform, bool development = false) const {
        UpdateGeneration::generateUpdate(platform, development, keys.getPrivateKey());
    }

    // The list's header lines, then its file lines in any order; the list
    // carries the publisher's signature.
    std::pair<Lines, LineSet> readList(const std::string& platform) const {
        const std::string listFile = installation.path("Binaries/" + platform + ".4.fl");
        EXPECT_TRUE(UpdateSignature::verify(listFile, keys.getPublicKey()));
        // The trailer holds raw signature bytes, so it has to come off before the text is checked
        // and split into lines.
        std::string text = UpdateSignature::removeTrailer(veltrane::test::readWholeFile(listFile));
        // A carriage return would stay attached to the number behind the key, and
        // UpdateFileList::parse would throw on it.
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_EQ(text.back(), '\n');
        Lines lines = linesOf(text);
        // ASSERT macros work only in functions that return void, so the failure is added by hand
        // and an empty result returned. Without this test, begin() + 2 could pass the end of the
        // lines.
        if (lines.size() < 2) {
            ADD_FAILURE() << text;
            return {};
        }
        return {Lines(lines.begin(), lines.begin() + 2), LineSet(lines.begin() + 2, lines.end())};
    }
    // The key is the published name and file is the source, relative to the installation. They
    // differ for compressed programs: the line for "Binaries/libvel.so.gz" carries the CRC32 of
    // the uncompressed libvel.so.
    std::string lineOf(const std::string& key, const std::string& file) const {
        return key + " = " + nuvra::core::toString(nuvra::system::CRC::computeCRC32(installation.path(file)));
    }

    // Members are destroyed in reverse order, so the log capture ends before the keys and the
    // installation disappear.
    test::UpdateInstallation installation;
    test::UpdateSigningKeys keys;
    test::LogCapture log;
};

TEST_F(UpdateGenerationTest, GenericPublishesTheDataAndFollowsItsChanges) {
    // The checksum of this text is a constant in the test support, so one line is held against a
    // fixed number. The lines made by lineOf use the same CRC class again and could not show an
    // error in it.
    installation.writeFile("Data/a.txt", test::CHECK_TEXT);
    installation.writeFile("Data/Textures/b.png", "b");
    // Both .svn folders must be passed over, the one directly in Data/ as well as the one further
    // down.
    installation.writeFile("Data/.svn/entries", "x");
    installation.writeFile("Data/Textures/.svn/entries", "x");
    // Programs with "Master" in their name are held back on the other platforms, but that rule
    // must not reach data files.
    installation.writeFile("Data/Master.txt", "data, not a program");
    installation.writeFile("Docs/ReadMe.txt", "docs");
    // An empty file is published too. The CRC32 of no bytes is 0, hence "ModData/m.txt = 0" below.
    installation.writeFile("ModData/m.txt", "");
    generate("Generic", true);

    auto [header, files] = readList("Generic");
    EXPECT_EQ(header, (Lines{HOST_LINE, "URI = /.dev-updater/Generic/"}));
    EXPECT_EQ(files, (LineSet{"Data/a.txt = " + test::CHECK_CHECKSUM,
                              lineOf("Data/Textures/b.png", "Data/Textures/b.png"),
                              lineOf("Data/Master.txt", "Data/Master.txt"),
                              lineOf("Docs/ReadMe.txt", "Docs/ReadMe.txt"), "ModData/m.txt = 0"}));
    EXPECT_EQ(installation.readFile("Binaries/Generic/Data/Textures/b.png"), "b");
    EXPECT_EQ(installation.readFile("Binaries/Generic/ModData/m.txt"), "");
    EXPECT_FALSE(installation.exists("Binaries/Generic/Data/.svn"));
    // Sources are logged relative to the working directory Binaries/, which gives the leading
    // "../".
    EXPECT_EQ(log.count("../Data/Textures/b.png"), 1);
    EXPECT_EQ(log.count("Generated update in 0:"), 1);

    // Generating again has to remove the old copy along with its line: five files less one leaves
    // four. This run also goes without the development flag, so the URI changes in the same list.
    fs::remove(installation.path("Data/Textures/b.png"));
    generate("Generic");
    auto [secondHeader, secondFiles] = readList("Generic");
    EXPECT_EQ(secondHeader, (Lines{HOST_LINE, "URI = /.updater/Generic/"}));
    EXPECT_EQ(secondFiles.size(), 4u);
    EXPECT_FALSE(installation.exists("Binaries/Generic/Data/Textures/b.png"));
}

TEST_F(UpdateGenerationTest, EachPlatformPublishesItsOwnProgramFiles) {
    struct Case {
        std::string platform;
        std::vector<std::string> programs;
        LineSet keys;
    };
    // On Linux and macOS the program without an extension is published as it is and libraries get
    // ".gz"; on Windows both .exe and .dll are compressed. Files of another platform, readme.txt,
    // the Master programs and the update signer stay out. For Solaris nothing is chosen, yet a
    // signed list with its two header lines is still written.
    const Case cases[] = {
        {"Linux-x86_64",
         {"VeltraneServer", "libvel.so", "libfoo.so.1", "tool.bin", "VeltraneMaster", "ServerMaster.so",
          "VeltraneUpdateSigner", "readme.txt", "Game.exe"},
         {"Binaries/VeltraneServer", "Binaries/libvel.so.gz", "Binaries/libfoo.so.1.gz",
          "Binaries/tool.bin.gz"}},
        {"Windows-x86_32",
         {"Veltrane.exe", "Nuvra.dll", "VeltraneMaster.exe", "Veltrane", "libvel.so", "readme.txt"},
         {"Binaries/Veltrane.exe.gz", "Binaries/Nuvra.dll.gz", "Docs/VeltraneWebsite.url"}},
        {"MacOS-arm64",
         {"Veltrane", "libvel.dylib", "libvel.so", "Veltrane.exe"},
         {"Binaries/Veltrane", "Binaries/libvel.dylib.gz"}},
        {"Solaris", {"Veltrane", "libvel.so", "Veltrane.exe"}, {}},
    };
    // Present for all four platforms, but only the Windows list may name it, as
    // Docs/VeltraneWebsite.url.
    installation.writeFile("Resources/Windows/VeltraneWebsite.url", "[InternetShortcut]\n");
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.platform);
        for (const std::string& program : expected.programs) {
            installation.writeFile(expected.platform + "_Binaries/" + program, program);
        }
        // A directory whose name ends like a library must not be taken for one.
        installation.createDirectory(expected.platform + "_Binaries/sub.so");
        generate(expected.platform);

        auto [header, files] = readList(expected.platform);
        EXPECT_EQ(header, (Lines{HOST_LINE, "URI = /.updater/" + expected.platform + "/"}));
        // Only the keys are compared here; SignedProgramsArePublishedAsSigned compares lines with
        // their checksums.
        LineSet keys;
        for (const std::string& line : files) {
            keys.insert(line.substr(0, line.find(" = ")));
            const std::string key = line.substr(0, line.find(" = "));
            EXPECT_TRUE(installation.exists("Binaries/" + expected.platform + "/" + key)) << key;
        }
        EXPECT_EQ(keys, expected.keys);
        // This folder has to exist even when no program was chosen, as for Solaris.
        EXPECT_TRUE(fs::is_directory(installation.path("Binaries/" + expected.platform + "/Binaries")));
    }
}

TEST_F(UpdateGenerationTest, SignedProgramsArePublishedAsSigned) {
    for (const char* program : {"VeltraneServer", "libvel.so", "VeltraneMaster"}) {
        installation.writeFile(std::string("Linux-x86_64_Binaries/") + program,
                               std::string(program) + " code");
    }
    // As a publisher signs: with the tool, before generating.
    veltrane::test::ChildProcess signer(
        UPDATE_SIGNER_PROGRAM,
        {keys.getPrivateKey(), installation.path("Linux-x86_64_Binaries/VeltraneServer"),
         installation.path("Linux-x86_64_Binaries/libvel.so"),
         installation.path("Linux-x86_64_Binaries/VeltraneMaster")});
    // Signing must succeed before generating, because the checksum and the published copy are both
    // taken from the file with its trailer. Going on after a failure would compare unsigned
    // programs.
    ASSERT_EQ(signer.wait(), 0) << signer.getStandardError();
    generate("Linux-x86_64");

    auto [header, files] = readList("Linux-x86_64");
    EXPECT_EQ(files, (LineSet{lineOf("Binaries/VeltraneServer", "Linux-x86_64_Binaries/VeltraneServer"),
                              lineOf("Binaries/libvel.so.gz", "Linux-x86_64_Binaries/libvel.so")}));
    EXPECT_EQ(installation.readFile("Binaries/Linux-x86_64/Binaries/VeltraneServer"),
              installation.readFile("Linux-x86_64_Binaries/VeltraneServer"));
    // The trailer sits at the very end of the program, so packing and unpacking must return every
    // byte for verify to pass on the unpacked library.
    const std::string unpacked = installation.path("libvel.so");
    nuvra::system::Compressor().uncompressFile(
        installation.path("Binaries/Linux-x86_64/Binaries/libvel.so.gz"), unpacked);
    EXPECT_EQ(installation.readFile("libvel.so"), installation.readFile("Linux-x86_64_Binaries/libvel.so"));
    EXPECT_TRUE(UpdateSignature::verify(unpacked, keys.getPublicKey()));
    // Being signed does not get the Master program published: its source path does not even appear
    // in the log.
    EXPECT_EQ(log.count("../Linux-x86_64_Binaries/VeltraneMaster"), 0);
}

// The platform becomes a folder name below Binaries/, and generating clears old files out of that
// folder. An empty name or "." would mean Binaries/ itself, and ".." the whole installation.
TEST_F(UpdateGenerationTest, PlatformThatCouldNameAnotherDirectoryIsRefusedBeforeAnythingIsTouched) {
    installation.writeFile("Binaries/Veltrane", "program");
    installation.writeFile("Data/a.txt", "data");
    for (const std::string platform : {"", ".", "..", "a/b", "../Data", "Linux x86"}) {
        SCOPED_TRACE(platform);
        // This is the folder that the platform "a/b" would stand for, so its file must survive.
        installation.writeFile("Binaries/a/b/kept.txt", "kept");
        EXPECT_THROW(generate(platform), nuvra::core::Exception);
        EXPECT_EQ(
            log.count("UpdateGeneration::generateUpdate", "Error: Invalid platform \"" + platform + "\"."),
            1);
        for (const char* kept : {"Binaries/Veltrane", "Binaries/a/b/kept.txt", "Data/a.txt"}) {
            EXPECT_TRUE(installation.exists(kept)) << kept;
        }
        // For "../Data" the path checked is Data.4.fl in the installation's root, outside
        // Binaries/.
        EXPECT_FALSE(installation.exists("Binaries/" + platform + ".4.fl"));
    }
    EXPECT_EQ(log.count("Generated update"), 0);
}

// Installations take only signed lists: without a key that signs, nothing is
// generated, and the last published list and files stay as they were.
TEST_F(UpdateGenerationTest, GeneratingWithoutAKeyThatSignsIsRefusedBeforeAnythingIsTouched) {
    // A complete key pair of another algorithm: a readable private key is not enough, it must be
    // Ed25519.
    test::UpdateSigningKeys otherKind("EC");
    struct Case {
        std::string key;
        std::string error;
    };
    // An empty key means that none was given and has its own message, which names the option. A
    // missing file, a public key and a key of another kind share the second message.
    const Case cases[] = {
        {"", "No signing key: give the publisher's Ed25519 private key with --signing-key=PRIVATE_KEY_PEM."},
        {installation.path("missing.pem"),
         "Could not read an Ed25519 private key from \"" + installation.path("missing.pem") + "\"."},
        {keys.getPublicKey(), "Could not read an Ed25519 private key from \"" + keys.getPublicKey() + "\"."},
        {otherKind.getPrivateKey(),
         "Could not read an Ed25519 private key from \"" + otherKind.getPrivateKey() + "\"."},
    };
    installation.writeFile("Data/a.txt", "data");
    // These two files stand for the result of an earlier run. A change in either would show that
    // work began before the key was checked.
    installation.writeFile("Binaries/Generic.4.fl", "published list");
    installation.writeFile("Binaries/Generic/Data/a.txt", "published file");
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.key);
        // Called directly, since generate would pass the fixture's valid key.
        EXPECT_THROW(UpdateGeneration::generateUpdate("Generic", false, expected.key),
                     nuvra::core::Exception);
        EXPECT_EQ(log.count("UpdateGeneration::generateUpdate", "Error: " + expected.error), 1);
        EXPECT_EQ(installation.readFile("Binaries/Generic.4.fl"), "published list");
        EXPECT_EQ(installation.readFile("Binaries/Generic/Data/a.txt"), "published file");
    }
    EXPECT_EQ(log.count("Generated update"), 0);
}

// A publisher starts the program itself; generating comes before anything
// else the updater would do, and the program then ends.
TEST(UpdateGenerationProgramTest, GeneratingRunEndsTheProgramWithStatusZero) {
    // The tree wants the bare file name of the probe program, and start is given that same name.
    veltrane::test::InstallationTree tree({fs::path(UPDATE_PROBE_PROGRAM).filename().string()});
    tree.writeFile("Data/a.txt", test::CHECK_TEXT);
    test::UpdateSigningKeys keys;
    // The arguments also ask for an update to be applied, so the run shows that generating is
    // handled first and that the program then goes no further.
    auto probe = tree.start(fs::path(UPDATE_PROBE_PROGRAM).filename().string(),
                            {"--generate-update=Generic", "--signing-key=" + keys.getPrivateKey(),
                             "--development", "--apply-update"},
                            {{"VELTRANE_PROBE_UPDATE", "1"}});
    ASSERT_EQ(probe->wait(), 0) << probe->getStandardError();

    const std::string log = tree.readFile("Logs/VeltraneGameProbe.log");
    EXPECT_NE(log.find("Generated update in 0:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Wrong working directory"), std::string::npos) << log;
    EXPECT_EQ(log.find("Quit."), std::string::npos) << log;
    EXPECT_TRUE(UpdateSignature::verify(tree.path("Binaries/Generic.4.fl"), keys.getPublicKey()));
    Lines list = linesOf(UpdateSignature::removeTrailer(tree.readFile("Binaries/Generic.4.fl")));
    // The next check reads list[1], so a shorter list must end the test here.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[1], "URI = /.dev-updater/Generic/");
    EXPECT_EQ(std::count(list.begin(), list.end(), "Data/a.txt = " + test::CHECK_CHECKSUM), 1);
}

}  // namespace
}  // namespace veltrane::shared::core
