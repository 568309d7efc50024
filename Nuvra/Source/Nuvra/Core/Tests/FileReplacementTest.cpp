#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Nuvra/Core/FileReplacement.h"
#include "Support/FileSizeLimit.h"
#include "Support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using nuvra::core::FileReplacement;
using veltrane::test::TemporaryDirectory;

std::vector<std::string> listFolder(const TemporaryDirectory& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory.getPath())) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

fs::perms permissionsOf(const std::string& path) { return fs::status(path).permissions(); }

fs::perms umaskPermissions() {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<fs::perms>(0666 & ~mask);
}

TEST(FileReplacementTest, TheNewContentTakesTheFilesPlaceWithTheRightPermissions) {
    struct Case {
        const char* name;
        bool oldFile;
        fs::perms oldPermissions;
        fs::perms asked;
        fs::perms expected;
    };
    const fs::perms unknown = fs::perms::unknown;
    const Case cases[] = {
        {"the old file's", true, fs::perms(0640), unknown, fs::perms(0640)},
        {"the ones asked for over the old file's", true, fs::perms(0644), fs::perms(0600), fs::perms(0600)},
        {"the ones asked for on a new file", false, unknown, fs::perms(0600), fs::perms(0600)},
        {"the umask's on a new file", false, unknown, unknown, umaskPermissions()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        if (c.oldFile) {
            directory.writeFile("Veltrane.cfg", "old = 1\n");
            fs::permissions(directory / "Veltrane.cfg", c.oldPermissions);
        }
        FileReplacement file(directory / "Veltrane.cfg", c.asked);
        ASSERT_TRUE(file.isOpen());
        file.write("new = 2\n");
        file.write("more = 3\n");
        // Until the commit, the old file stands as it was.
        EXPECT_EQ(directory.readFile("Veltrane.cfg"), c.oldFile ? "old = 1\n" : "");
        ASSERT_TRUE(file.commit()) << file.getError();
        EXPECT_EQ(directory.readFile("Veltrane.cfg"), "new = 2\nmore = 3\n");
        EXPECT_EQ(permissionsOf(directory / "Veltrane.cfg"), c.expected);
        EXPECT_EQ(listFolder(directory), std::vector<std::string>{"Veltrane.cfg"});
    }
}

TEST(FileReplacementTest, AFailureLeavesTheOldFileWholeAndNothingBeside) {
    struct Case {
        const char* name;
        bool commits;
        const char* error;
    };
    const std::string old = "gServerName = Veltrane Game\ngServerPort = 5121\n";
    for (const Case& c : {Case{"a full disk", true, "File too large"}, Case{"never committed", false, ""}}) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        directory.writeFile("Veltrane.cfg", old);
        {
            FileReplacement file(directory / "Veltrane.cfg");
            ASSERT_TRUE(file.isOpen());
            file.write(std::string(4096, 'x'));
            if (c.commits) {
                veltrane::test::FileSizeLimit disk(16);
                EXPECT_FALSE(file.commit());
                EXPECT_EQ(file.getError(), c.error);
            }
        }
        EXPECT_EQ(directory.readFile("Veltrane.cfg"), old);
        EXPECT_EQ(listFolder(directory), std::vector<std::string>{"Veltrane.cfg"});
    }
}

TEST(FileReplacementTest, ADeviceIsWrittenInPlaceAndItsRefusalReported) {
    FileReplacement full("/dev/full");
    ASSERT_TRUE(full.isOpen());
    full.write("gServerName = Veltrane Game\n");
    EXPECT_FALSE(full.commit());
    EXPECT_EQ(full.getError(), "No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    FileReplacement null("/dev/null");
    null.write("discarded\n");
    EXPECT_TRUE(null.commit());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(FileReplacementTest, WhatCannotBeWrittenThereIsNotOpen) {
    TemporaryDirectory directory;
    for (const std::string& path : {directory.getPath(), directory / "Missing/Veltrane.cfg"}) {
        SCOPED_TRACE(path);
        FileReplacement file(path);
        EXPECT_FALSE(file.isOpen());
        EXPECT_FALSE(file.getError().empty());
        EXPECT_FALSE(file.commit());
    }
    EXPECT_TRUE(listFolder(directory).empty());
}

TEST(FileReplacementTest, ALinkStillNamesTheFileItNamedBefore) {
    TemporaryDirectory directory;
    fs::create_directory(directory / "Shared");
    directory.writeFile("Shared/Account.cfg", "old\n");
    fs::create_symlink(directory / "Shared/Account.cfg", directory / "Account.cfg");
    FileReplacement file(directory / "Account.cfg", fs::perms(0600));
    file.write("new\n");
    ASSERT_TRUE(file.commit()) << file.getError();
    EXPECT_TRUE(fs::is_symlink(directory / "Account.cfg"));
    EXPECT_EQ(directory.readFile("Shared/Account.cfg"), "new\n");
    EXPECT_EQ(permissionsOf(directory / "Shared/Account.cfg"), fs::perms(0600));
}

}  // namespace
