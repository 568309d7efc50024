#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

namespace veltrane::test {

// A temporary installation as the programs expect it: Binaries/ (their working
// directory) with the built programs, Tools/ with the operator tools among
// them (VeltraneMaster, VeltraneUpdateSigner), Config/, Data/ with the whole
// of the repository's game data, Logs/, ModData/ and Docs/ with its documents.
class InstallationTree {
public:
    // programs: names of built programs to install ("VeltraneServer", "Veltrane").
    explicit InstallationTree(const std::vector<std::string>& programs = {"VeltraneServer"});

    const std::string& getRoot() const { return root.getPath(); }
    std::string path(const std::string& relative) const { return root / relative; }
    std::string binaries() const { return path("Binaries"); }

    void writeFile(const std::string& relative, const std::string& contents) const;
    std::string readFile(const std::string& relative) const;
    bool exists(const std::string& relative) const;

    // Where the program is installed: Tools/ for an operator tool, else Binaries/.
    std::string installedPath(const std::string& program) const;
    // Starts an installed program, its working directory Binaries/.
    std::unique_ptr<ChildProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                        const std::map<std::string, std::string>& environment = {},
                                        const std::string& standardInput = "") const;

private:
    TemporaryDirectory root;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
std::uint16_t findFreePort();

}  // namespace veltrane::test
