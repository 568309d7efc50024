/*
 * Checks how an Executable derives the file name from its path and looks for that name in the
 * working directory. The working directory belongs to the whole process, so the fixture has to put
 * it back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Nuvra/System/Executable.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::system {
namespace {

TEST(ExecutableTest, FileNameIsTheLastElementOfThePath) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"../Binaries/VeltraneServer", "VeltraneServer"},
        {"VeltraneServer", "VeltraneServer"},
        {"/opt/veltrane/Veltrane.bin", "Veltrane.bin"},
        {"./Veltrane", "Veltrane"},
    };
    for (const auto& [path, fileName] : cases) {
        Executable executable;
        executable.setPath(path);
        EXPECT_EQ(executable.getFileName(), fileName) << path;
        EXPECT_EQ(executable.getPath(), path);
    }
}

TEST(ExecutableTest, KeepsItsDisplayName) {
    Executable executable;
    EXPECT_EQ(executable.getName(), "");
    executable.setName("Veltrane");
    EXPECT_EQ(executable.getName(), "Veltrane");
}

// Runs the test body inside a fresh working directory and restores the old one.
class ExecutableInWorkingDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::current_path(directory.getPath()); }
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time that is removed.
    void TearDown() override { std::filesystem::current_path(previous); }

    // Initialized before SetUp() changes the directory, so it holds the one to return to.
    const std::filesystem::path previous = std::filesystem::current_path();
    veltrane::test::TemporaryDirectory directory;
};

TEST_F(ExecutableInWorkingDirectoryTest, FindsTheProgramOnlyWhenTheWorkingDirectoryHoldsIt) {
    veltrane::test::TemporaryDirectory elsewhere;
    elsewhere.writeFile("VeltraneServer", "program");
    Executable executable;
    executable.setPath(elsewhere / "VeltraneServer");
    // The program exists at its own path, but the working directory is still empty.
    EXPECT_FALSE(executable.isInWorkingDirectory());

    // The contents differ from the original on purpose: the file name alone decides.
    directory.writeFile("VeltraneServer", "copy");
    EXPECT_TRUE(executable.isInWorkingDirectory());
}

}  // namespace
}  // namespace nuvra::system
