// A program on the application frame whose every step prints a line, so the
// tests can follow from outside how it ends. Its first argument picks the
// ending; without one, run returns.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/System/Application.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Executable.h"

namespace {

// Each line is flushed at once, so it is out, and in order, even when the process later ends
// without the usual flush at exit.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class FirstProbe : public nuvra::core::Singleton<FirstProbe> {
public:
    ~FirstProbe() override { say("~FirstProbe"); }
};

class SecondProbe : public nuvra::core::Singleton<SecondProbe> {
public:
    ~SecondProbe() override { say("~SecondProbe"); }
};

class TestProgram : public nuvra::system::Application {
public:
    ~TestProgram() override { say("~TestProgram"); }

    void run() override {
        const auto& arguments =
            nuvra::core::Singleton<nuvra::system::ArgumentManager>::getInstance().getArguments();
        say("run: " + std::to_string(arguments.size()) + " arguments, path " +
            nuvra::core::Singleton<nuvra::system::Executable>::getInstance().getPath());
        // Both probes are asked for before the ending is chosen, so their destructor lines can be
        // looked for after any of the endings.
        nuvra::core::Singleton<FirstProbe>::getInstance();
        nuvra::core::Singleton<SecondProbe>::getInstance();
        std::string ending = arguments.empty() ? "return" : arguments.front();
        if (ending == "quit") {
            quit();
        } else if (ending == "runtime-error") {
            throw std::runtime_error("run failed");
        } else if (ending == "int") {
            // An int is no std::exception, so handle cannot receive it; if execute lets it
            // through, main catches it and exits with 3.
            throw 42;
        }
    }

    void handle(const std::exception& exception) override {
        say(std::string("handle: ") + exception.what());
        // The line is printed in addition to the base class's handling, which still runs.
        Application::handle(exception);
    }
};

}  // namespace

int main(int argc, char** argv) {
    try {
        // The program lives inside the try block, so when 42 is thrown through it, "~TestProgram"
        // is printed before "main caught 42".
        TestProgram program;
        program.execute(argc, argv);
        // Printed only when execute returns normally.
        say("after execute");
    } catch (int value) {
        say("main caught " + std::to_string(value));
        return 3;
    }
    return 0;
}
