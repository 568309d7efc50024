#pragma once

namespace nuvra::system {

// SIGINT and SIGTERM, the ways a person at a terminal or a service manager
// ends a program, turned into a request that the main loop reads once per
// pass, so the program quits the way it always does. A second signal before
// the program has ended ends it at once, as the default action of that signal.
class QuitSignal {
public:
    // Holds off the immediate end of a second signal while an operation that
    // must not be cut off runs (a file being replaced, say); the end follows
    // as soon as the last deferral of the process is gone.
    class Deferral {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;
    };

    // Installs the handler of both signals for the whole process.
    static void install();
    static bool isRequested();
    // "SIGINT", "SIGTERM", or "" while none asked.
    static const char* getSignalName();
};

}  // namespace nuvra::system
