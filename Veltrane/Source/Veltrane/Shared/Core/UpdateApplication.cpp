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
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator entry(".."), end; entry != end; ++entry) {
        if (fs::is_regular_file(entry->status())) {
            files.push_back(entry->path());
        }
    }
    for (std::size_t index = 0; index < files.size(); ++index) {
        const fs::path target = "../" + files[index].generic_string();
        NUVRA_LOG("Updating \"" + target.string() + "\" (" + toString(static_cast<unsigned int>(index + 1)) +
                  "/" + toString(static_cast<unsigned int>(files.size())) + ")...");
        boost::system::error_code error;
        if (fs::exists(target, error)) {
            fs::remove(target, error);
        } else if (!error && !fs::exists(target.parent_path(), error)) {
            fs::create_directories(target.parent_path(), error);
        }
        if (!error) {
            fs::copy_file(files[index], target, error);
        }
        if (error) {
            NUVRA_WARNING(error.message());
        }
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
