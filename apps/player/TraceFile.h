#pragma once

#include <cstdio>
#include <string>

// Where `play --trace` writes: nowhere, stdout ("-") or a file, which it closes when it goes.
class TraceFile {
public:
    TraceFile() = default;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile();

    // aPath: empty for no trace, "-" for stdout, else a file, truncated. False when the file
    // cannot be opened for writing; nothing is open then.
    bool Open(const std::string& aPath);
    std::FILE* Stream() const { return _stream; } // nullptr without a trace
    bool IsStdout() const { return _stream == stdout; }

private:
    std::FILE* _stream = nullptr;
};
