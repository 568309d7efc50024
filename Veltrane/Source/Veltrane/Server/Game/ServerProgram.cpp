/*
 * Registers one option, parses the command line and, when help is asked for, logs the option list
 * before quitting; otherwise run just returns.
 */
#include "Veltrane/Server/Game/ServerProgram.h"

#include <sstream>
#include <string>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/System/ArgumentManager.h"

namespace veltrane::server::game {

void ServerProgram::run() {
    auto& arguments = nuvra::core::Singleton<nuvra::system::ArgumentManager>::getInstance();
    // Registered before set(), which warns about options it does not know.
    arguments.addOption("help", "", "Display help and exit.", false);
    arguments.set();
    if (arguments.isSet("help")) {
        std::stringstream list;
        arguments.printOptions(list);
        std::string line;
        // Each line becomes a log entry of its own, and blank ones are dropped.
        while (std::getline(list, line)) {
            if (!line.empty()) {
                NUVRA_LOG(line);
            }
        }
        quit();
    }
}

}  // namespace veltrane::server::game
