/*
 * Routes exceptions through one process-wide instance to a registered handler, which is held as a
 * plain pointer and not deleted here.
 */
#include "Nuvra/Core/ExceptionManager.h"

namespace nuvra::core {

ExceptionManager& ExceptionManager::getInstance() {
    static ExceptionManager manager;
    return manager;
}

void ExceptionManager::setHandler(ExceptionHandler* newHandler) { handler = newHandler; }

ExceptionHandler* ExceptionManager::getHandler() const { return handler; }

void ExceptionManager::handle(const std::exception& exception) {
    if (handler != nullptr) {
        handler->handle(exception);
    }
    // Also reached when the registered handler returns. The qualified name calls the base version
    // directly; a virtual call would come back to this method.
    ExceptionHandler::handle(exception);
}

}  // namespace nuvra::core
