/*
 * Feeds ConfigReader with texts from memory and from files and compares all five parts of the
 * entries it returns. nextEntry does a single read; entriesOf repeats it until the reader is no
 * longer good and drops the reads with an empty key. Tests that care about those dropped reads,
 * such as the ones at the end of the input, call nextEntry directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/ConfigReader.h"
#include "Support/TemporaryDirectory.h"

namespace {

using nuvra::core::ConfigReader;
using nuvra::core::truncateAt;
using veltrane::test::TemporaryDirectory;

// The members follow the argument order of getNextEntry, so the tables below list key, value,
// section, name and index.
struct Entry {
    std::string key, value, section, name, index;
    bool operator==(const Entry& other) const {
        return key == other.key && value == other.value && section == other.section && name == other.name &&
               index == other.index;
    }
};

// Lets a failed comparison print the entry's texts, quoted so that stray spaces show.
std::ostream& operator<<(std::ostream& stream, const Entry& entry) {
    return stream << "{key \"" << entry.key << "\", value \"" << entry.value << "\", section \""
                  << entry.section << "\", name \"" << entry.name << "\", index \"" << entry.index << "\"}";
}

Entry nextEntry(ConfigReader& reader) {
    Entry entry;
    reader.getNextEntry(entry.key, entry.value, entry.section, entry.name, entry.index);
    return entry;
}

// Every entry of the input, in the callers' loop.
std::vector<Entry> entriesOf(ConfigReader& reader) {
    std::vector<Entry> entries;
    while (reader.isGood()) {
        Entry entry = nextEntry(reader);
        if (!entry.key.empty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

std::vector<Entry> entriesOf(const std::string& text) {
    ConfigReader reader(text.data(), static_cast<unsigned int>(text.size()));
    return entriesOf(reader);
}

// Each case is one line without a line break, and must give exactly one entry.
TEST(ConfigReaderTest, SplitsEachLineIntoKeyValueAndIndexedName) {
    struct Case {
        std::string line;
        Entry entry;
    };
    // The separator is " = " with both spaces. Without them the whole line is the key, and its
    // trailing digits still split off: "gServerPort=5121" gives the name "gServerPort=" and the
    // index "5121". Repeated separators count as one, and a third part, the "c" of "a = b = c", is
    // dropped. Digits need a name before them, so "007" has no index, and "Face007" keeps its
    // zeros. Cutting a comment leaves the space before it, so "[Frames] // x" no longer ends in a
    // bracket and is read as a key.
    const std::vector<Case> cases = {
        {"gServerPort = 5121", {"gServerPort", "5121", "", "", ""}},
        {"gServerPort=5121", {"gServerPort=5121", "", "", "gServerPort=", "5121"}},
        {"gServerPort =5121", {"gServerPort =5121", "", "", "gServerPort =", "5121"}},
        {"pName = Commander // the default", {"pName", "Commander ", "", "", ""}},
        {"key =  = value", {"key", "value", "", "", ""}},
        {" = value", {"value", "", "", "", ""}},
        {"key = ", {"key", "", "", "", ""}},
        {"a = b = c", {"a", "b", "", "", ""}},
        {"  key = value", {"  key", "value", "", "", ""}},
        {"   ", {"   ", "", "", "", ""}},
        {"Vertex12 = 1 2 3", {"Vertex12", "1 2 3", "", "Vertex", "12"}},
        {"Face007", {"Face007", "", "", "Face", "007"}},
        {"007", {"007", "", "", "", ""}},
        {"Size\xb2", {"Size\xb2", "", "", "", ""}},
        {"[Frames] // x", {"[Frames] ", "", "", "", ""}},
        {"[]", {"[]", "", "", "", ""}},
        {"key = a//b", {"key", "a", "", "", ""}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(entriesOf(test.line), std::vector<Entry>{test.entry}) << '"' << test.line << '"';
    }
}

TEST(ConfigReaderTest, SectionLinesSetTheSectionOfTheFollowingEntries) {
    // The blank line, the comment and the plain headings give no entry. The heading with a comment
    // comes back as a key, still within the section Frames, and the next plain heading replaces
    // that section.
    EXPECT_EQ(entriesOf("first = 1\n\n// comment\n[Frames]\nFrame0 = a\n[Frames] // x\n[Mesh]\nm = b\n"),
              (std::vector<Entry>{
                  {"first", "1", "", "", ""},
                  {"Frame0", "a", "Frames", "Frame", "0"},
                  {"[Frames] ", "", "Frames", "", ""},
                  {"m", "b", "Mesh", "", ""},
              }));
}

// A carriage return left in place would end up in the values, and "[S]" would not be recognised as
// a heading.
TEST(ConfigReaderTest, WindowsLineEndsReadLikeUnixOnes) {
    TemporaryDirectory directory;
    directory.writeFile("unix.cfg", "a = 1\n[S]\nb = two words\n");
    directory.writeFile("windows.cfg", "a = 1\r\n[S]\r\nb = two words\r\n");
    ConfigReader unix(directory / "unix.cfg");
    ConfigReader windows(directory / "windows.cfg");
    ASSERT_TRUE(windows.isOpen());
    const std::vector<Entry> expected = {{"a", "1", "", "", ""}, {"b", "two words", "S", "", ""}};
    EXPECT_EQ(entriesOf(unix), expected);
    EXPECT_EQ(entriesOf(windows), expected);
}

TEST(ConfigReaderTest, EndOfInputTurnsGoodOff) {
    // Without a final line break the read that delivers the entry also reaches the end, so one
    // read gives both the entry and the end of good.
    ConfigReader unterminated("a = 1", 5);
    EXPECT_EQ(nextEntry(unterminated), (Entry{"a", "1", "", "", ""}));
    EXPECT_FALSE(unterminated.isGood());

    // With a final line break the reader stays good after the last entry, and one more read, which
    // returns nothing, has to find the end. This is why callers skip empty keys.
    ConfigReader terminated("a = 1\n", 6);
    EXPECT_EQ(nextEntry(terminated), (Entry{"a", "1", "", "", ""}));
    EXPECT_TRUE(terminated.isGood());
    EXPECT_EQ(nextEntry(terminated), Entry{});
    EXPECT_FALSE(terminated.isGood());

    // A null block is accepted when its length is zero.
    ConfigReader empty(nullptr, 0);
    EXPECT_EQ(nextEntry(empty), Entry{});
    EXPECT_FALSE(empty.isGood());
    EXPECT_FALSE(empty.isOpen());
}

TEST(ConfigReaderTest, MissingFileIsNeitherOpenNorGood) {
    TemporaryDirectory directory;
    ConfigReader reader(directory / "missing.cfg");
    EXPECT_FALSE(reader.isOpen());
    // Not good from the start, so the callers' loop never runs for a missing file; a direct read
    // still returns, with an empty entry.
    EXPECT_FALSE(reader.isGood());
    EXPECT_EQ(nextEntry(reader), Entry{});
}

TEST(ConfigReaderTest, MemoryBlockIsCopiedAtConstruction) {
    auto block = std::make_unique<std::string>("key = value\n");
    ConfigReader reader(block->data(), static_cast<unsigned int>(block->size()));
    // Overwritten before it is freed, so that a reader which had kept the pointer would not find
    // the old text by luck.
    block->assign(block->size(), 'x');
    block.reset();
    EXPECT_EQ(entriesOf(reader), (std::vector<Entry>{{"key", "value", "", "", ""}}));
}

TEST(ConfigReaderTest, TruncateAtCutsBeforeTheFirstMarker) {
    // Covers a second marker, a marker at the very start, no marker, and a single slash, which
    // does not count as one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a//b//c", "a"}, {"// all", ""}, {"none", "none"}, {"a /b", "a /b"}};
    for (const auto& [text, expected] : cases) {
        std::string cut = text;
        truncateAt(cut, "//");
        EXPECT_EQ(cut, expected) << text;
    }
}

}  // namespace
