/*
 * Reads /proc. One search compares each process's exe link with the program's resolved path, and
 * the process numbers it gives can be passed to the two readers, which split a file at its NULs.
 */
#include "ProcessFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace veltrane::test {

namespace {

namespace fs = std::filesystem;

// The NUL-ended strings of one of the process's files.
std::vector<std::string> stringsOf(pid_t pid, const std::string& file) {
    std::ifstream contents("/proc/" + std::to_string(pid) + "/" + file, std::ios::binary);
    std::vector<std::string> strings;
    for (std::string text; std::getline(contents, text, '\0');) {
        strings.push_back(text);
    }
    return strings;
}

}  // namespace

std::vector<pid_t> processesOf(const std::string& program) {
    std::vector<pid_t> processes;
    // The kernel's links hold resolved paths, so this one must be resolved too; canonical throws
    // when the file does not exist.
    const fs::path wanted = fs::canonical(program);
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::error_code error;
        // Entries without a readable link, such as a process that has just ended, set the error
        // and are skipped.
        fs::path executable = fs::read_symlink(entry.path() / "exe", error);
        if (!error && executable == wanted) {
            processes.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
        }
    }
    return processes;
}

std::vector<std::string> commandLineOf(pid_t pid) { return stringsOf(pid, "cmdline"); }

std::vector<std::string> environmentOf(pid_t pid) { return stringsOf(pid, "environ"); }

}  // namespace veltrane::test
