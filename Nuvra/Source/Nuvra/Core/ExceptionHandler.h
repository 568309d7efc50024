#pragma once

#include <exception>
#include <functional>

namespace nuvra::core {

// What happens to an exception that nobody handled: it is logged once, the
// error log is written and the program ends with a failure.
class ExceptionHandler {
public:
    virtual ~ExceptionHandler() {}

    // The default handling; it never returns to its caller.
    virtual void handle(const std::exception& exception);

    // The last step of the default handling: flush the console and end the
    // process with exit status 1 without running destructors. Tests replace it
    // to observe the handling in-process; a replacement that returns is
    // followed by a plain std::exception.
    static void setEndOfProgram(std::function<void()> step);

private:
    static std::function<void()>& endOfProgram();
};

}  // namespace nuvra::core
