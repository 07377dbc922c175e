#include "apps/player/StopSignal.h"

#include <csignal>
#include <ctime>

namespace {
// A repeat this soon after the first signal is the same request sent twice: `timeout` and
// service managers signal both the process and its process group.
constexpr long kRepeatWindowMilliseconds = 1000;

volatile std::sig_atomic_t gReceived = 0;
long gFirstMilliseconds = 0; // read and written only by the handler, which blocks both signals

long NowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Note(int aSignal) {
    if (gReceived == 0) {
        gReceived = aSignal;
        gFirstMilliseconds = NowMilliseconds();
        return;
    }
    if (NowMilliseconds() - gFirstMilliseconds < kRepeatWindowMilliseconds) {
        return;
    }
    std::signal(aSignal, SIG_DFL);
    std::raise(aSignal);
}
} // namespace

void StopSignal::Install() {
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal::Received() {
    return gReceived;
}

int StopSignal::ExitCode() {
    return 128 + gReceived;
}

const char* StopSignal::Name() {
    return gReceived == SIGINT ? "SIGINT" : "SIGTERM";
}
