#include <gtest/gtest.h>

#include <list>
#include <string>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Support/TemporaryDirectory.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"

namespace veltrane::client::scene {
namespace {

class HeightfieldTest : public ::testing::Test {
protected:
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    test::TemporaryDirectory directory;
};

TEST_F(HeightfieldTest, ReadsATileOfBytesRowByRowAndZeroesWhatAShortFileLacks) {
    std::string bytes(256, '\0');
    bytes[0] = static_cast<char>(255);
    bytes[17] = static_cast<char>(51);  // column 1 of row 1
    directory.writeFile("Full.hfd", bytes + "beyond the tile");
    directory.writeFile("Short.hfd", std::string(3, static_cast<char>(255)));
    directory.writeFile("Other.png", "not a tile");

    HeightfieldManager& manager = nuvra::core::Singleton<HeightfieldManager>::getInstance();
    manager.addDirectory(directory.getPath() + "/");
    const auto* full = static_cast<const Heightfield*>(manager.find("hfdFull"));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getSize(), nuvra::core::Vector(16, 16, 0, 1));
    ASSERT_EQ(full->getHeights().size(), 256u);
    EXPECT_FLOAT_EQ(full->getHeights()[0], 1.0f);
    EXPECT_FLOAT_EQ(full->getHeights()[17], 0.2f);
    EXPECT_FLOAT_EQ(full->getHeights()[255], 0.0f);

    const auto* shortTile = static_cast<const Heightfield*>(manager.find("hfdShort"));
    ASSERT_NE(shortTile, nullptr);
    EXPECT_FLOAT_EQ(shortTile->getHeights()[2], 1.0f);
    EXPECT_FLOAT_EQ(shortTile->getHeights()[3], 0.0f);
    EXPECT_EQ(manager.find("hfdOther"), nullptr);
}

TEST_F(HeightfieldTest, AFileThatCannotBeOpenedIsWarnedAboutAndLeavesTheFieldEmpty) {
    std::list<std::string> lines;
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setOutputList(&lines);
    Heightfield missing("hfdMissing", directory / "Missing.hfd");
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
    EXPECT_EQ(missing.getSize(), nuvra::core::Vector(0, 0, 0, 1));
    EXPECT_TRUE(missing.getHeights().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(
        lines.front().find("Warning: Could not load from file \"" + (directory / "Missing.hfd") + "\"."),
        std::string::npos)
        << lines.front();
}

}  // namespace
}  // namespace veltrane::client::scene
