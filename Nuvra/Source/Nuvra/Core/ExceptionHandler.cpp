/*
 * Deals with an exception as the last resort: builds its diagnostic text, logs it unless it is
 * flagged as logged, writes the error log and runs a replaceable last step. That step is one
 * static function object shared by all handlers.
 */
#include "Nuvra/Core/ExceptionHandler.h"

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Logger.h"

#include <boost/exception/diagnostic_information.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace nuvra::core {

namespace {

// _Exit runs no exit handlers and need not flush streams, so the output is flushed by hand first.
void endProcess() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace

// The local static is built on first use, so it is ready even during the initialisation of other
// static objects.
std::function<void()>& ExceptionHandler::endOfProgram() {
    static std::function<void()> step = endProcess;
    return step;
}

void ExceptionHandler::setEndOfProgram(std::function<void()> step) {
    // An empty function restores the default, so there is something to call at the end of handle.
    endOfProgram() = step ? std::move(step) : std::function<void()>(endProcess);
}

void ExceptionHandler::handle(const std::exception& exception) {
    std::string text = "Exception thrown: " + boost::diagnostic_information(exception, true);
    Logger& logger = Singleton<Logger>::getInstance();
    if (const auto* own = dynamic_cast<const Exception*>(&exception)) {
        if (!own->isLogged()) {
            logger.logError(text);
            // The thrown object itself is not const; only the reference is.
            const_cast<Exception*>(own)->setLogged(true);
        }
    } else {
        // Other exception types have no flag to consult and are logged each time they get here.
        logger.logError(text);
    }
    logger.createErrorLog();
    endOfProgram()();
    throw std::exception();
}

}  // namespace nuvra::core
