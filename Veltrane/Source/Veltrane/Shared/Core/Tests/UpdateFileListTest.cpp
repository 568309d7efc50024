/*
 * Checks how the text of an update file list becomes a host, port, URI and a map from file keys to
 * numbers, and which keys a list may name. The tests feed UpdateFileList::parse or one of its
 * static helpers from tables of cases and compare the results. The name passed along with the text
 * matters as much as the text, since it decides which folders the keys may lie in. The two tests
 * that read warnings capture the log and destroy all singletons as their last step.
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <map>
#include <string>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"
#include "Veltrane/Shared/Core/UpdateFileList.h"

namespace veltrane::shared::core {
namespace {

using Files = std::map<std::string, unsigned int>;

// The list name picks the folders: Data/, Docs/ and ModData/ for this one, Binaries/ alone for the
// next.
const std::string GENERIC_LIST = "Generic.4.fl";
const std::string PROGRAM_LIST = "Linux-x86_64.4.fl";

// Holds a text and everything parse must make of it. Where the text has no header line, the
// defaults have to show: an empty host, port 80 and the URI "/".
struct HeaderCase {
    std::string text;
    std::string host;
    unsigned short port;
    std::string uri;
    Files files;
};

TEST(UpdateFileListTest, HeaderLinesSetWhereFilesComeFrom) {
    // The last row takes the largest 32-bit number, 4294967295, and ends without a line end; both
    // must be read in full.
    const HeaderCase cases[] = {
        {"", "", 80, "/", {}},
        {"Host = http://h\nURI = /.updater/Generic/\n", "http://h", 80, "/.updater/Generic/", {}},
        {"Host = http://h\nPort = 8080\nData/a.txt = 7\n", "http://h", 8080, "/", {{"Data/a.txt", 7}}},
        // Header lines may stand anywhere; a later one wins. Empty lines count for nothing.
        {"Data/a.txt = 1\n\n\nHost = http://a\nURI = /x/\nHost = http://b\n",
         "http://b",
         80,
         "/x/",
         {{"Data/a.txt", 1}}},
        {"Docs/ReadMe.txt.gz = 4294967295\nData/b.txt = 0",
         "",
         80,
         "/",
         {{"Docs/ReadMe.txt.gz", 4294967295u}, {"Data/b.txt", 0}}},
    };
    for (const HeaderCase& expected : cases) {
        SCOPED_TRACE(expected.text);
        UpdateFileList list = UpdateFileList::parse(expected.text, GENERIC_LIST);
        EXPECT_EQ(list.host, expected.host);
        EXPECT_EQ(list.port, expected.port);
        EXPECT_EQ(list.uri, expected.uri);
        EXPECT_EQ(list.files, expected.files);
    }
}

// One bad number ends the whole parse with an exception; the line is not skipped. The cast takes
// all of the text or nothing, so "5\r" from a Windows line end and "5 " both throw. 4294967296 is
// one more than an unsigned int holds, and 70000 is above the 65535 of a 16-bit port.
TEST(UpdateFileListTest, NumbersThatDoNotConvertThrow) {
    for (const std::string text :
         {"Host = http://h\r\nData/a.txt = 5\r\n", "Data/a.txt = \n", "Data/a.txt\n", "Data/a.txt = 5 \n",
          "Data/a.txt = 4294967296\n", "Port = 70000\n", "Port = x\n", "Port = 2eTc/pI c/ li\n"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(UpdateFileList::parse(text, GENERIC_LIST), boost::bad_lexical_cast);
    }
}

struct FolderCase {
    std::string listName;
    std::vector<std::string> accepted;
    // Starts with the keys that this list alone must turn away; the test adds the ones that
    // neither list may name.
    std::vector<std::string> refused;
};

// Keys that leave the installation, and keys of folders the list does not
// fill (keys, accounts, settings, logs, operator tools above all), are refused
// with a warning each, before their value is read; the rest of the list stands.
TEST(UpdateFileListTest, ListsNameOnlyPlainPathsBelowTheFoldersTheyFill) {
    // The entries try different ways around the folder rule: absolute and drive paths, "." and
    // ".." parts, empty parts, backslashes, colons, a folder without a file, wrong case and a name
    // that is nothing but ".gz".
    const std::vector<std::string> neverPublished = {"Config/UpdateKey.pem",
                                                     "Config/Account.cfg",
                                                     "Config/VeltraneServer.cfg",
                                                     "Logs/x",
                                                     "Tools/VeltraneMaster",
                                                     "Temp/Data/a.txt",
                                                     "../outside",
                                                     "/etc/x",
                                                     "C:/x",
                                                     "Data/../Config/UpdateKey.pem",
                                                     "Binaries/../Config/UpdateKey.pem",
                                                     "./Data/a.txt",
                                                     "Data//a.txt",
                                                     "Data\\a.txt",
                                                     "Data/./a.txt",
                                                     "Data/a:b",
                                                     "Data/",
                                                     "Data",
                                                     "Data/.gz",
                                                     "Binaries/",
                                                     "data/a.txt",
                                                     "Readme",
                                                     "Readme.txt.gz"};
    // "Data/..a/b" passes because a part that merely begins with two dots is a plain name.
    // "DataX/a.txt" fails because the folder has to match up to and including its slash.
    FolderCase cases[] = {
        {GENERIC_LIST,
         {"Data/a.txt", "Data/Textures/b.png", "Data/..a/b", "Data/c.lng.gz", "Docs/ReadMe.txt",
          "ModData/m.txt"},
         {"Binaries/VeltraneServer", "Binaries/libvel.so.gz", "DataX/a.txt"}},
        {PROGRAM_LIST,
         {"Binaries/VeltraneServer", "Binaries/libvel.so.1.gz", "Binaries/sub/x"},
         {"Data/a.txt", "Docs/ReadMe.txt", "ModData/m.txt", "Docs/VeltraneWebsite.url"}},
    };
    for (FolderCase& expected : cases) {
        SCOPED_TRACE(expected.listName);
        // The case is extended in place, so neither the array nor the loop variable is const.
        expected.refused.insert(expected.refused.end(), neverPublished.begin(), neverPublished.end());
        std::string text = "Host = http://h\n";
        Files accepted;
        for (const std::string& key : expected.accepted) {
            text += key + " = 1\n";
            accepted[key] = 1;
        }
        // These values would throw if they were converted, so a parse that returns shows that the
        // key is judged first.
        for (const std::string& key : expected.refused) {
            text += key + " = not a number\n";
        }
        // A new capture for each list keeps its warnings apart from those of the list before.
        test::LogCapture log;
        UpdateFileList list = UpdateFileList::parse(text, expected.listName);

        EXPECT_EQ(list.files, accepted);
        EXPECT_EQ(list.host, "http://h");
        for (const std::string& key : expected.refused) {
            EXPECT_EQ(log.count("UpdateFileList::parse", "Warning: Refused file \"" + key + "\" in \"" +
                                                             expected.listName +
                                                             "\": not below the folders this list updates."),
                      1)
                << key;
        }
        // One line for each refused key and no more: accepted keys and the Host line log nothing.
        EXPECT_EQ(log.getLines().size(), expected.refused.size());
    }
    nuvra::core::SingletonManager::getInstance().destroyAll();
}

TEST(UpdateFileListTest, RefusedKeyIsShownCutAndWithoutControlCharacters) {
    // The key has 507 characters. The warning keeps the first 100, "Config/" and 93 times k, and
    // puts three dots after them.
    const std::string longKey = "Config/" + std::string(500, 'k');
    test::LogCapture log;
    // The key reaches up to " = ", so the tab and carriage return belong to it. With the escape
    // character that makes three characters to replace by question marks; written raw, the
    // sequence could act on a terminal that shows the log.
    UpdateFileList::parse(longKey + " = 1\nConfig/\x1b[2Jx\t\r = 2\n", GENERIC_LIST);

    EXPECT_EQ(log.count("Refused file \"" + longKey.substr(0, 100) + "...\" in \"Generic.4.fl\""), 1);
    EXPECT_EQ(log.count(std::string(101, 'k')), 0);
    EXPECT_EQ(log.count("Refused file \"Config/?[2Jx??\" in"), 1);
    nuvra::core::SingletonManager::getInstance().destroyAll();
}

// isPublished takes no list name, so a path passes if it lies below a folder of either list. Paths
// with ".." and bare folders fail here just as they do in parse.
TEST(UpdateFileListTest, ThePublishedFoldersAreThoseOfEitherList) {
    EXPECT_EQ(UpdateFileList::getPublishedFolders(GENERIC_LIST),
              (std::vector<std::string>{"Data/", "Docs/", "ModData/"}));
    EXPECT_EQ(UpdateFileList::getPublishedFolders(PROGRAM_LIST), std::vector<std::string>{"Binaries/"});
    for (const char* path : {"Binaries/VeltraneServer", "Data/a.txt", "Docs/a", "ModData/a"}) {
        EXPECT_TRUE(UpdateFileList::isPublished(path)) << path;
    }
    for (const char* path :
         {"Config/UpdateKey.pem", "Tools/VeltraneMaster", "Data/../Config/a", "Data/", ""}) {
        EXPECT_FALSE(UpdateFileList::isPublished(path)) << path;
    }
}

// Only a lower-case ".gz" at the very end is removed; inside the name, in a folder name or in
// capitals it stays. The folder is not checked here: "Readme.txt.gz" is converted although parse
// refuses it as a key.
TEST(UpdateFileListTest, CompressedKeysNameTheirUncompressedFile) {
    const std::map<std::string, std::string> localPaths = {
        {"Binaries/Program.exe.gz", "Binaries/Program.exe"},
        {"Binaries/libvel.so.1.gz", "Binaries/libvel.so.1"},
        {"Readme.txt.gz", "Readme.txt"},
        {"Data/a.txt", "Data/a.txt"},
        {"Data/a.gz.txt", "Data/a.gz.txt"},
        {"Data.gz/a", "Data.gz/a"},
        {"Data/a.GZ", "Data/a.GZ"},
    };
    for (const auto& [key, localPath] : localPaths) {
        EXPECT_EQ(UpdateFileList::getLocalPath(key), localPath) << key;
    }
}

}  // namespace
}  // namespace veltrane::shared::core
