// A child for the process tests. When PROCESS_TEST_REPORT names a file, it
// writes there its working directory, its open descriptors, its arguments
// after the program path and its variables whose names begin with
// "PROCESS_TEST_", one per line. With the single argument "--linger"
// it then sleeps until it is killed.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

std::set<int> openDescriptors() {
    std::set<int> descriptors;
    DIR* list = opendir("/proc/self/fd");
    if (list == nullptr) {
        return descriptors;
    }
    while (const dirent* entry = readdir(list)) {
        if (entry->d_name[0] != '.') {
            descriptors.insert(std::atoi(entry->d_name));
        }
    }
    descriptors.erase(dirfd(list));
    closedir(list);
    return descriptors;
}

}  // namespace

extern char** environ;

int main(int argc, char** argv) {
    std::set<int> descriptors = openDescriptors();
    if (const char* reportPath = std::getenv("PROCESS_TEST_REPORT")) {
        char directory[4096] = "";
        if (getcwd(directory, sizeof directory) == nullptr) {
            std::strcpy(directory, "?");
        }
        std::ofstream report(reportPath, std::ios::binary | std::ios::trunc);
        report << "directory " << directory << "\n";
        for (int descriptor : descriptors) {
            report << "descriptor " << descriptor << "\n";
        }
        for (int index = 1; index < argc; ++index) {
            report << "argument " << argv[index] << "\n";
        }
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::strncmp(*entry, "PROCESS_TEST_", 13) == 0) {
                report << "variable " << *entry << "\n";
            }
        }
    }
    if (argc == 2 && std::string(argv[1]) == "--linger") {
        sleep(60);
    }
    return 0;
}
