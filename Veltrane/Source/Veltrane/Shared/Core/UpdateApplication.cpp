#include "Veltrane/Shared/Core/UpdateApplication.h"

#include <boost/filesystem.hpp>
#include <string>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Clock.h"
#include "Nuvra/System/Executable.h"
#include "Nuvra/System/Process.h"
#include "Veltrane/Shared/Core/ChecksumCache.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/UpdateManifest.h"

namespace veltrane::shared::core {

namespace fs = boost::filesystem;

namespace {

using nuvra::core::Singleton;
using nuvra::core::toString;

const std::string APPLY_UPDATE_OPTION = "--apply-update";
// "Binaries/" below the installation root.
const std::string PROGRAM_DIRECTORY = BINARIES_DIRECTORY.substr(3);
const std::string COPY_DIRECTORY = TEMP_DIRECTORY + PROGRAM_DIRECTORY;
constexpr unsigned int POLLS_BEFORE_REQUEST = 20;
constexpr unsigned int POLL_DELAY = 100;

nuvra::system::Executable& getExecutable() { return Singleton<nuvra::system::Executable>::getInstance(); }

nuvra::system::ArgumentManager& getArguments() {
    return Singleton<nuvra::system::ArgumentManager>::getInstance();
}

nuvra::core::Logger& getLogger() { return Singleton<nuvra::core::Logger>::getInstance(); }

// A started program takes its own path as given; a complete one lets it find
// the installation from wherever it runs.
std::string completePath(const std::string& path) {
    return fs::weakly_canonical(fs::absolute(path)).string();
}

// The libraries of any platform and the program itself.
bool belongsToProgram(const fs::path& file, const std::string& programName) {
    const std::string name = file.filename().string();
    return file.extension() == ".dll" || name.find(".so") != std::string::npos ||
           name.find(".dylib") != std::string::npos || name == programName;
}

void copyLogFile(const std::string& target) {
    boost::system::error_code error;
    fs::copy_file(getLogger().getLogFile(), target, fs::copy_options::overwrite_existing, error);
    if (error) {
        NUVRA_WARNING(error.message());
    }
}

// Whether every directory on the way from root to the file is a directory
// of its own, no symbolic link; missing ones are created when asked to.
bool hasPlainDirectories(const fs::path& root, const std::string& file, bool create,
                         boost::system::error_code& error) {
    fs::path directory = root;
    for (const fs::path& element : fs::path(file).parent_path()) {
        directory /= element;
        const fs::file_status status = fs::symlink_status(directory, error);
        if (status.type() == fs::file_not_found && create) {
            error.clear();
            if (!fs::create_directory(directory, error)) {
                return false;
            }
        } else if (!fs::is_directory(status)) {
            return false;
        }
    }
    return true;
}

// Copies the downloaded file of the path over the installed one. Neither
// side is reached through a symbolic link: one in the temporary directory
// could pass another file off as the download, one in the installation could
// lead the copy out of it. What is in the way is a warning, and the file is
// left out.
void installFile(const std::string& file) {
    const fs::path source = "../" + file;
    const fs::path target = "../../" + file;
    boost::system::error_code error;
    if (!hasPlainDirectories("..", file, false, error) ||
        !fs::is_regular_file(fs::symlink_status(source, error))) {
        NUVRA_WARNING("\"" + source.string() + "\" is no plain file of the update; not installed.");
        return;
    }
    if (!hasPlainDirectories("../..", file, true, error)) {
        NUVRA_WARNING(error ? error.message()
                            : "\"" + target.string() +
                                  "\" lies behind a symbolic link or a file; not installed.");
        return;
    }
    // A symbolic link in the file's own place goes itself, it is not written through.
    fs::remove(target, error);
    if (!error) {
        fs::copy_file(source, target, error);
    }
    if (error) {
        NUVRA_WARNING(error.message());
    }
}

void start(const std::vector<std::string>& command, const std::string& startMessage) {
    NUVRA_LOG(startMessage);
    nuvra::system::Process::start(command, "");
    NUVRA_LOG("Complete.");
}

}  // namespace

void UpdateApplication::bootstrap() {
    boost::system::error_code error;
    fs::create_directory(COPY_DIRECTORY, error);
    if (error) {
        NUVRA_ERROR(error.message());
    }
    const std::string programName = getExecutable().getFileName();
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
            const fs::path target = COPY_DIRECTORY + entry.path().filename().string();
            // A file already there is a downloaded new version.
            if (fs::is_regular_file(entry.status()) && belongsToProgram(entry.path(), programName) &&
                !fs::exists(target)) {
                fs::copy_file(entry.path(), target);
            }
        }
    } catch (const fs::filesystem_error& failure) {
        NUVRA_ERROR(failure.what());
    }
    std::vector<std::string> command{completePath(COPY_DIRECTORY + programName), APPLY_UPDATE_OPTION};
    const std::vector<std::string>& arguments = getArguments().getArguments();
    command.insert(command.end(), arguments.begin(), arguments.end());
    start(command, "Starting temporary copy...");
    copyLogFile(LOGS_DIRECTORY + DOWNLOAD_UPDATE_LOG_FILE);
}

void UpdateApplication::prepareUpdate() {
    const fs::path current = fs::current_path();
    if ("../" + current.parent_path().filename().string() + "/" + current.filename().string() + "/" !=
        COPY_DIRECTORY) {
        NUVRA_ERROR("Wrong working directory detected \"" + current.string() + "\".");
    }
    const std::string previousLogFile = getLogger().getLogFile();
    const std::string applyLogFile = "../" + LOGS_DIRECTORY + APPLY_UPDATE_LOG_FILE;
    copyLogFile(applyLogFile);
    getLogger().setLogFile(applyLogFile, std::ios_base::out | std::ios_base::app);
    // Gone from the temporary directory, it is not copied over the installation.
    boost::system::error_code error;
    fs::remove(previousLogFile, error);
    if (error) {
        NUVRA_WARNING(error.message());
    }
}

void UpdateApplication::applyUpdate() {
    if (!getArguments().isSet("force-update")) {
        waitForInstances();
    }
    NUVRA_LOG("Applying update...");
    ChecksumCache::remove("../");
    // Only what the download brought and checked: nothing else that lies in
    // the temporary directory reaches the installation.
    const std::vector<std::string> files = UpdateManifest::read("../");
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string target = "../../" + files[index];
        NUVRA_LOG("Updating \"" + target + "\" (" + toString(static_cast<unsigned int>(index + 1)) + "/" +
                  toString(static_cast<unsigned int>(files.size())) + ")...");
        installFile(files[index]);
    }
    if (getArguments().isSet("update")) {
        return;
    }
    std::vector<std::string> command{
        completePath("../" + BINARIES_DIRECTORY + getExecutable().getFileName())};
    for (const std::string& argument : getArguments().getArguments()) {
        if (argument != APPLY_UPDATE_OPTION) {
            command.push_back(argument);
        }
    }
    start(command, "Starting updated version...");
}

void UpdateApplication::waitForInstances() {
    const std::string root =
        fs::path(completePath(getExecutable().getPath())).parent_path().parent_path().parent_path().string();
    unsigned int polls = 0;
    for (const std::string& program : {CLIENT_EXECUTABLE_FILE, SERVER_EXECUTABLE_FILE}) {
        const std::string path = root + "/" + PROGRAM_DIRECTORY + program;
        bool shown = false;
        while (nuvra::system::Process::count(path) != 0) {
            if (polls < POLLS_BEFORE_REQUEST) {
                ++polls;
            } else if (!shown) {
                NUVRA_LOG("Please close all instances of \"" + path + "\".");
                shown = true;
            }
            Singleton<nuvra::system::Clock>::getInstance().delay(POLL_DELAY);
        }
    }
}

}  // namespace veltrane::shared::core
