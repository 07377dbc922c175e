/*
 * Opens and closes the trace's stream; an empty path succeeds without one, and stdout stays open.
 */
#include "apps/player/TraceFile.h"

TraceFile::~TraceFile() {
    if (_stream && !IsStdout()) {
        std::fclose(_stream);
    }
}

bool TraceFile::Open(const std::string& aPath) {
    if (aPath.empty()) {
        return true;
    }
    _stream = aPath == "-" ? stdout : std::fopen(aPath.c_str(), "w");
    return _stream != nullptr;
}
