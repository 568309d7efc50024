#pragma once

#include <string>
#include <vector>

#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Shared/Core/CommandLineOptions.h"

namespace veltrane::shared::core::test {

// The command line of a program "Veltrane" started with these arguments,
// parsed with the updater's options registered, as the updater reads it.
inline void parseUpdaterArguments(std::vector<std::string> arguments) {
    registerUpdaterArguments();
    arguments.insert(arguments.begin(), "Veltrane");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    auto& manager = nuvra::core::Singleton<nuvra::system::ArgumentManager>::getInstance();
    manager.setArguments(static_cast<int>(argv.size()), argv.data());
    manager.set();
}

}  // namespace veltrane::shared::core::test
