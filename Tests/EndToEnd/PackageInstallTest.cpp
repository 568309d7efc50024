// Tools/install-packages.sh, the quick start's first step, with stand-ins for
// dpkg-query and apt-get first on the PATH: what it says while it installs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Support/BuildPaths.h"
#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

namespace veltrane::test {
namespace {

// dpkg-query knows every package as installed but those named in MISSING;
// apt-get notes its arguments, talks as much as the real one and ends with
// the status APT_STATUS.
class PackageInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The package is the last argument. Blanks around both the list and the name make whole
        // words match, so "cmake" in MISSING does not make "make" missing.
        writeTool("dpkg-query",
                  "package=\"${@: -1}\"\n"
                  "case \" $MISSING \" in *\" $package \"*) exit 1 ;; esac\n"
                  "echo 'install ok installed'\n");
        // Each call appends one line to a file beside the script, which keeps the order of the
        // calls for the test to compare.
        writeTool("apt-get",
                  "echo \"$*\" >> \"$(dirname \"$0\")/apt-get.calls\"\n"
                  "for line in $(seq 300); do echo \"Preparing to unpack package $line ...\"; done\n"
                  "exit \"${APT_STATUS:-0}\"\n");
    }

    // The file must be executable, or the search along the PATH would pass over it and go on to
    // the machine's own tool.
    void writeTool(const std::string& name, const std::string& body) const {
        tools.writeFile(name, "#!/bin/bash\n" + body);
        ::chmod((tools / name).c_str(), S_IRWXU);
    }

    ChildProcess& install(const std::string& missing, int aptStatus = 0) {
        run = std::make_unique<ChildProcess>(
            "/bin/bash", std::vector<std::string>{sourcePath("Tools/install-packages.sh")},
            ChildProcess::Options{"",
                                  {{"PATH", tools.getPath() + ":" + std::getenv("PATH")},
                                   {"MISSING", missing},
                                   {"APT_STATUS", std::to_string(aptStatus)}},
                                  ""});
        return *run;
    }

    TemporaryDirectory tools;
    std::unique_ptr<ChildProcess> run;
};

TEST_F(PackageInstallTest, OneLineNamesWhatIsInstalledAndAptSaysNothing) {
    ChildProcess& quiet = install("cmake xvfb");
    EXPECT_EQ(quiet.wait(), 0) << quiet.getStandardError();
    EXPECT_EQ(quiet.getStandardOutput(), "Installing packages: cmake xvfb...\n");
    EXPECT_EQ(quiet.getStandardError(), "");
    EXPECT_EQ(tools.readFile("apt-get.calls"),
              "update -qq\ninstall -y -qq --no-install-recommends cmake xvfb\n");

    // From here on quiet refers to a destroyed process, so its checks have to stand above this
    // call.
    ChildProcess& nothing = install("");
    EXPECT_EQ(nothing.wait(), 0) << nothing.getStandardError();
    EXPECT_EQ(nothing.getStandardOutput(), "All packages are installed.\n");
}

TEST_F(PackageInstallTest, WhenAptFailsItsOutputIsShown) {
    // Every apt-get call ends with 100, yet the script is expected to end with its own status of
    // 1.
    ChildProcess& failing = install("cmake", 100);
    EXPECT_EQ(failing.wait(), 1);
    EXPECT_EQ(failing.getStandardOutput(), "Installing packages: cmake...\n");
    const std::string errors = failing.getStandardError();
    EXPECT_NE(errors.find("Preparing to unpack package 300 ..."), std::string::npos) << errors;
    EXPECT_NE(errors.find("Installing the packages failed; apt's output is above."), std::string::npos)
        << errors;
}

}  // namespace
}  // namespace veltrane::test
