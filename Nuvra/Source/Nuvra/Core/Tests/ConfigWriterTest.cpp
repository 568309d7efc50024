/*
 * Writes entries with ConfigWriter into a temporary directory and checks the file as a whole, then
 * tries a target that cannot be a file. The first test also reads its result back with
 * ConfigReader, so a format change in one class alone shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "Nuvra/Core/ConfigReader.h"
#include "Nuvra/Core/ConfigWriter.h"
#include "Support/TemporaryDirectory.h"

namespace {

using nuvra::core::ConfigReader;
using nuvra::core::ConfigWriter;
using veltrane::test::TemporaryDirectory;

TEST(ConfigWriterTest, WritesAHeaderWhenTheSectionChanges) {
    TemporaryDirectory directory;
    directory.writeFile("out.cfg", "old contents that must go\n");
    {
        ConfigWriter writer(directory / "out.cfg");
        ASSERT_TRUE(writer.isOpen());
        writer.writeEntry("a", "1", "");
        writer.writeEntry("b", "2", "S");
        writer.writeEntry("c", "3", "S");
        writer.writeEntry("d", "4", "T");
        EXPECT_TRUE(writer.isGood());
        // The file changes as a whole, when the writer closes.
        EXPECT_EQ(directory.readFile("out.cfg"), "old contents that must go\n");
        EXPECT_TRUE(writer.close());
    }
    // Entries without a section come first and need no heading. Leaving them adds no blank line
    // before [S], but leaving S adds one before [T].
    EXPECT_EQ(directory.readFile("out.cfg"), "a = 1\n[S]\nb = 2\nc = 3\n\n[T]\nd = 4\n");

    ConfigReader reader(directory / "out.cfg");
    std::string key, value, section, name, index, sections;
    while (reader.isGood()) {
        reader.getNextEntry(key, value, section, name, index);
        if (!key.empty()) {
            // Joined without separators: key b, value 2 and section S give "b2S;".
            sections += key + value + section + ";";
        }
    }
    EXPECT_EQ(sections, "a1;b2S;c3S;d4T;");
}

TEST(ConfigWriterTest, DirectoryAsTargetIsNotOpen) {
    TemporaryDirectory directory;
    ConfigWriter writer(directory.getPath());
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.isGood());
    // Writing to a writer that is not open must do no harm; the failure shows in close and its
    // error text.
    writer.writeEntry("a", "1", "");
    EXPECT_FALSE(writer.close());
    EXPECT_FALSE(writer.getError().empty());
}

}  // namespace
