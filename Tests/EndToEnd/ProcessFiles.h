#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace veltrane::test {

// What the kernel tells of running processes, for tests that check how a
// program was started by another.

// The processes that run the program file, found by their executable.
std::vector<pid_t> processesOf(const std::string& program);
// The process's arguments, the program first; empty once it has ended.
std::vector<std::string> commandLineOf(pid_t pid);
// The process's environment as it was started: "NAME=value" each.
std::vector<std::string> environmentOf(pid_t pid);

}  // namespace veltrane::test
