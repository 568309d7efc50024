#include "Nuvra/System/QuitSignal.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace nuvra::system {

namespace {

// Only lock-free atomics are touched in the handler, which may run on any
// thread of the process.
std::atomic<int> requestedSignal{0};
std::atomic<int> endingSignal{0};
std::atomic<int> deferrals{0};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free flags");

// Ends the process as the signal's default action does, also from within the
// handler, where the signal is blocked until it returns.
[[noreturn]] void endNow(int signalNumber) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

void handleSignal(int signalNumber) {
    int none = 0;
    if (requestedSignal.compare_exchange_strong(none, signalNumber)) {
        return;
    }
    // The end is marked before the deferrals are counted, and a deferral is
    // counted out before it looks for the mark, so one of the two ends it.
    endingSignal.store(signalNumber);
    if (deferrals.load() == 0) {
        endNow(signalNumber);
    }
}

}  // namespace

QuitSignal::Deferral::Deferral() { deferrals.fetch_add(1); }

QuitSignal::Deferral::~Deferral() {
    if (deferrals.fetch_sub(1) == 1) {
        if (int signalNumber = endingSignal.load()) {
            endNow(signalNumber);
        }
    }
}

void QuitSignal::install() {
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // Blocking the other signal while one is handled keeps the handlers apart.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // Interrupted system calls go on, so nothing else in the program needs to
    // know about the handler.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignal::isRequested() { return requestedSignal.load() != 0; }

const char* QuitSignal::getSignalName() {
    switch (requestedSignal.load()) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "";
    }
}

}  // namespace nuvra::system
