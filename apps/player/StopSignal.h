#pragma once

// Ctrl-C (SIGINT) and SIGTERM as a request to stop, which long runs check between frames so
// that they end cleanly: what they were writing dropped, the previous files kept, no temporary
// file left. A second signal a second or more after the first ends the process at once; one
// sooner is the same request again.
class StopSignal {
public:
    // Once, before SDL starts (SDL then leaves both signals to us).
    static void Install();
    static int Received();     // the signal that came, 0 for none
    static int ExitCode();     // 128 + the signal, as a shell reports a process it ended
    static const char* Name(); // "SIGINT" or "SIGTERM"
};
