/*
 * Builds a temporary installation on disk and starts programs from it. The constructor makes the
 * folders first, then fills Data and Docs, and last installs the named programs, so each later
 * step finds its folder in place. The rule that picks a program's folder is shared by the
 * constructor and by starting, so both look in the same place. File access by relative path goes
 * through the temporary directory that holds the tree.
 */
#include "Support/InstallationTree.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "Support/BuildPaths.h"

namespace veltrane::test {

namespace fs = std::filesystem;

namespace {

// A hard link keeps the copy cheap; across file systems it is copied.
void linkOrCopy(const fs::path& source, const fs::path& target) {
    // The error code overload reports a failed link instead of throwing, which leaves room for the
    // copy. The copy itself throws when the target exists, so naming a program twice fails.
    std::error_code linkFailure;
    fs::create_hard_link(source, target, linkFailure);
    if (linkFailure) {
        fs::copy_file(source, target);
    }
}

bool isOperatorTool(const std::string& program) {
    return program == "VeltraneMaster" || program == "VeltraneUpdateSigner";
}

}  // namespace

InstallationTree::InstallationTree(const std::vector<std::string>& programs) {
    for (const char* folder : {"Binaries", "Tools", "Config", "Data", "Logs", "ModData", "Docs"}) {
        fs::create_directories(root / folder);
    }
    // What the game ships beside its programs: the data and the documents.
    for (const char* shipped : {"Data", "Docs"}) {
        const fs::path source = sourcePath(shipped);
        // The iterator gives a folder before what lies in it, so the target folder exists when its
        // files are copied. An entry Data/a/b.txt becomes a/b.txt relative to the source and lands
        // in the tree's own Data/a.
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            const fs::path target = fs::path(root / shipped) / fs::relative(entry.path(), source);
            if (entry.is_directory()) {
                fs::create_directories(target);
            } else {
                // Copied, never linked: a test may change its tree's files.
                fs::copy_file(entry.path(), target);
            }
        }
    }
    for (const std::string& program : programs) {
        linkOrCopy(programPath(program), installedPath(program));
    }
}

std::string InstallationTree::installedPath(const std::string& program) const {
    return path((isOperatorTool(program) ? "Tools/" : "Binaries/") + program);
}

void InstallationTree::writeFile(const std::string& relative, const std::string& contents) const {
    root.writeFile(relative, contents);
}

std::string InstallationTree::readFile(const std::string& relative) const { return root.readFile(relative); }

bool InstallationTree::exists(const std::string& relative) const { return root.exists(relative); }

std::unique_ptr<ChildProcess> InstallationTree::start(const std::string& program,
                                                      const std::vector<std::string>& arguments,
                                                      const std::map<std::string, std::string>& environment,
                                                      const std::string& standardInput) const {
    ChildProcess::Options options;
    options.workingDirectory = binaries();
    options.environment = environment;
    options.standardInput = standardInput;
    return std::make_unique<ChildProcess>(installedPath(program), arguments, options);
}

// The port in the address stays 0, so bind lets the system choose one and getsockname reads the
// choice back. Closing the socket releases the port, so another process can take it before the
// caller does.
std::uint16_t findFreePort() {
    int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (descriptor < 0 || bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("Could not find a free port.");
    }
    std::uint16_t port = ntohs(address.sin_port);
    close(descriptor);
    return port;
}

}  // namespace veltrane::test
