// A process for the registry tests: opens the registry under the block name
// given first and then does what the further arguments say, in order,
// printing one line per step:
//   add-client, add-server, remove-client, remove-server  with its own id
//   await=<path>  waits until the file exists
//   sleep         waits until it is killed
// It prints "opened" once the registry is open and "left" after closing it.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "Nuvra/System/Process.h"
#include "Veltrane/Shared/Core/ProcessControl.h"

namespace {

using veltrane::shared::core::ProcessControl;

void step(ProcessControl& registry, const std::string& command, unsigned int self) {
    const std::string awaitPrefix = "await=";
    if (command == "add-client") {
        std::cout << "add-client " << (registry.addClient(self) ? "true" : "false") << std::endl;
    } else if (command == "add-server") {
        std::cout << "add-server " << (registry.addServer(self) ? "true" : "false") << std::endl;
    } else if (command == "remove-client") {
        registry.removeClient(self);
        std::cout << "remove-client" << std::endl;
    } else if (command == "remove-server") {
        registry.removeServer(self);
        std::cout << "remove-server" << std::endl;
    } else if (command.rfind(awaitPrefix, 0) == 0) {
        while (!std::filesystem::exists(command.substr(awaitPrefix.size()))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::cout << "awaited" << std::endl;
    } else if (command == "sleep") {
        std::cout << "sleeping" << std::endl;
        while (true) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
    } else {
        std::cout << "unknown " << command << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "Usage: ProcessControlProbe BLOCK_NAME [COMMAND...]" << std::endl;
        return 2;
    }
    const auto self = static_cast<unsigned int>(nuvra::system::Process::getCurrentPid());
    {
        ProcessControl registry(argv[1]);
        std::cout << "opened" << std::endl;
        for (int index = 2; index < argc; ++index) {
            step(registry, argv[index], self);
        }
    }
    std::cout << "left" << std::endl;
    return 0;
}
