#pragma once

#include "engine/platform/OutputFile.h"

#include <string>
#include <string_view>

// Where `play --trace` writes: nowhere, standard output or a file, which is written whole or
// not at all (the previous trace stays until Close succeeds).
class TraceFile {
public:
    // aPath names the file (see Engine::OutputFile for what it may be); false with aError, the
    // system's reason, when it cannot be written.
    bool Open(const std::string& aPath, std::string& aError);
    void OpenStandardOutput();
    bool IsOpen() const { return _isStandardOutput || _file.IsOpen(); }
    bool IsStandardOutput() const { return _isStandardOutput; }

    void Write(std::string_view aText); // a failure shows at Close
    // Puts the trace in place; false with aError. Going without it keeps the previous file.
    bool Close(std::string& aError);

private:
    Engine::OutputFile _file;
    bool _isStandardOutput = false;
};
