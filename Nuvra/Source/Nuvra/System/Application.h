#pragma once

#include "Nuvra/Core/ExceptionHandler.h"

namespace nuvra::system {

// The frame of a program: main constructs the derived program object on its
// stack and calls execute. The object is also the one handler of exceptions
// that reach the top of the main thread or of a worker thread.
class Application : public core::ExceptionHandler {
public:
    // Registers this object as the exception manager's handler.
    Application();
    // Destroys every singleton; runs after the derived program's destructors.
    ~Application() override;

    // Records the program path and the raw arguments, then runs the program.
    // A std::exception goes to the exception manager, which ends the process.
    void execute(int argc, char** argv);
    virtual void run() = 0;
    // Destroys every singleton and ends the process with exit status 0; the
    // program object is not destroyed.
    [[noreturn]] virtual void quit();
};

}  // namespace nuvra::system
