/*
 * Checks what a first and a second quit signal do to a process, with and without deferrals. Each
 * scenario runs in a forked child, because the second signal is expected to kill the process that
 * receives it. The child reports its progress through a pipe; the parent gathers that text and the
 * wait status into an Outcome and compares it there.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "Nuvra/System/QuitSignal.h"

namespace nuvra::system {
namespace {

struct Outcome {
    std::string said;
    // The signal that ended the child, 0 when it exited.
    int endingSignal = 0;
    // Stays -1 when a signal ended the child.
    int exitStatus = -1;
};

// Runs the steps in a child process with the handler installed; what they
// say goes through a pipe, so it is kept up to the moment the child ends.
Outcome runInChild(const std::function<void(const std::function<void(const std::string&)>&)>& steps) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        QuitSignal::install();
        // A plain write leaves nothing in a buffer of the child, so text said just before a deadly
        // signal still arrives.
        steps([&](const std::string& text) { (void)!write(channel[1], text.data(), text.size()); });
        // Ends the child here, without the exit work inherited from the parent and without
        // returning into the test.
        _exit(0);
    }
    // While the parent held a write end, read would never report the end of the pipe. Reading to
    // the end before waitpid also keeps a child from blocking on a full pipe.
    close(channel[1]);
    Outcome outcome;
    char buffer[256];
    for (ssize_t length; (length = read(channel[0], buffer, sizeof buffer)) > 0;) {
        outcome.said.append(buffer, static_cast<std::size_t>(length));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(QuitSignalTest, TheFirstSignalAsksToQuitAndTheSecondEndsAtOnce) {
    for (int first : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(first);
        Outcome outcome = runInChild([first](const auto& say) {
            say(QuitSignal::isRequested() ? "requested too early " : "");
            raise(first);
            say(std::string(QuitSignal::isRequested() ? "requested by " : "not requested ") +
                QuitSignal::getSignalName() + " ");
            // SIGINT comes second in both rounds, so after a first SIGTERM the ending signal shows
            // that it was the second one that killed the child.
            raise(SIGINT);
            say("still running");
        });
        EXPECT_EQ(outcome.said, std::string("requested by ") + (first == SIGINT ? "SIGINT " : "SIGTERM "));
        EXPECT_EQ(outcome.endingSignal, SIGINT);
    }
}

TEST(QuitSignalTest, ASecondSignalWaitsForTheDeferralsToEnd) {
    Outcome outcome = runInChild([](const auto& say) {
        raise(SIGTERM);
        {
            QuitSignal::Deferral outer;
            {
                QuitSignal::Deferral inner;
                // Two deferrals are open here. Both "finished" texts must still come out, and the
                // child must end when the outer one closes, before "still running".
                raise(SIGTERM);
                say("inner finished ");
            }
            say("outer finished ");
        }
        say("still running");
    });
    EXPECT_EQ(outcome.said, "inner finished outer finished ");
    EXPECT_EQ(outcome.endingSignal, SIGTERM);

    // Without a second signal a deferral changes nothing.
    outcome = runInChild([](const auto& say) {
        raise(SIGTERM);
        { QuitSignal::Deferral deferral; }
        say(QuitSignal::getSignalName() == std::string("SIGTERM") ? "requested" : "lost");
    });
    EXPECT_EQ(outcome.said, "requested");
    EXPECT_EQ(outcome.exitStatus, 0);
}

}  // namespace
}  // namespace nuvra::system
