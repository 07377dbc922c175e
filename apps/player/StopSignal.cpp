#include "apps/player/StopSignal.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t gReceived = 0;

void Note(int aSignal) {
    gReceived = aSignal;
}
} // namespace

void StopSignal::Install() {
    struct sigaction action {};
    action.sa_handler = Note;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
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
