/*
 * Ties the program object to exception handling and singleton lifetime: construction registers it
 * as handler, execute stores path and arguments before run so that run can read them, and both the
 * destructor and quit tear the singletons down.
 */
#include "Nuvra/System/Application.h"

#include <cstdlib>
#include <string>

#include "Nuvra/Core/ExceptionManager.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Executable.h"

namespace nuvra::system {

Application::Application() { core::ExceptionManager::getInstance().setHandler(this); }

Application::~Application() { core::SingletonManager::getInstance().destroyAll(); }

void Application::execute(int argc, char** argv) {
    try {
        // A program may be started with an empty argument vector.
        core::Singleton<Executable>::getInstance().setPath(argc > 0 ? std::string(argv[0]) : std::string());
        core::Singleton<ArgumentManager>::getInstance().setArguments(argc, argv);
        run();
    } catch (const std::exception& exception) {
        core::ExceptionManager::getInstance().handle(exception);
    }
}

void Application::quit() {
    // std::exit does not unwind the stack, so the destructor would not do this here.
    core::SingletonManager::getInstance().destroyAll();
    std::exit(0);
}

}  // namespace nuvra::system
