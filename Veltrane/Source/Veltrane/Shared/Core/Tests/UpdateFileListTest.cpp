#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <map>
#include <string>

#include "Veltrane/Shared/Core/UpdateFileList.h"

namespace veltrane::shared::core {
namespace {

using Files = std::map<std::string, unsigned int>;

struct HeaderCase {
    std::string text;
    std::string host;
    unsigned short port;
    std::string uri;
    Files files;
};

TEST(UpdateFileListTest, HeaderLinesSetWhereFilesComeFrom) {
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
        {"Binaries/Veltrane.gz = 4294967295\nData/b.txt = 0",
         "",
         80,
         "/",
         {{"Binaries/Veltrane.gz", 4294967295u}, {"Data/b.txt", 0}}},
    };
    for (const HeaderCase& expected : cases) {
        SCOPED_TRACE(expected.text);
        UpdateFileList list = UpdateFileList::parse(expected.text);
        EXPECT_EQ(list.host, expected.host);
        EXPECT_EQ(list.port, expected.port);
        EXPECT_EQ(list.uri, expected.uri);
        EXPECT_EQ(list.files, expected.files);
    }
}

TEST(UpdateFileListTest, NumbersThatDoNotConvertThrow) {
    for (const std::string text :
         {"Host = http://h\r\nData/a.txt = 5\r\n", "Data/a.txt = \n", "Data/a.txt\n", "Data/a.txt = 5 \n",
          "Data/a.txt = 4294967296\n", "Port = 70000\n", "Port = x\n",
          "Port = 2eTc/pI c/ li\n"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(UpdateFileList::parse(text), boost::bad_lexical_cast);
    }
}

TEST(UpdateFileListTest, KeysLeavingTheInstallationAreSkippedBeforeTheirValueIsRead) {
    for (const std::string key : {"../x", "/x", "C:/x", "./Binaries/x.so", "Binaries//x.so", "Data\\a.txt",
                                  "Data/../../x", "Data/", "Data/.gz", "Data/.", "a:b"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(UpdateFileList::parse(key + " = not a number\n").files.empty());
    }
    for (const std::string key : {"Data/a.txt", "Binaries/libvel.so.1.gz", "Data/..a/b", "Readme"}) {
        EXPECT_EQ(UpdateFileList::parse(key + " = 1\n").files.count(key), 1u) << key;
    }
}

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
