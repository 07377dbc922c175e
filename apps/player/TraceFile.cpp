/*
 * Sends trace text to standard output through stdio or into an output file, and holds back write
 * failures until Close reports them.
 */
#include "apps/player/TraceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool TraceFile::Open(const std::string& aPath, std::string& aError) {
    _isStandardOutput = false;
    return _file.Open(aPath, aError);
}

void TraceFile::OpenStandardOutput() {
    _file.Abandon();
    _isStandardOutput = true;
}

void TraceFile::Write(std::string_view aText) {
    // Standard output stays with stdio, so that the trace and other printing keep their order.
    if (_isStandardOutput) {
        std::fwrite(aText.data(), 1, aText.size(), stdout);
    } else {
        _file.Write(aText);
    }
}

bool TraceFile::Close(std::string& aError) {
    if (!_isStandardOutput) {
        return _file.Commit(aError);
    }
    _isStandardOutput = false;
    // A write may have failed long before, with its reason lost since. Clearing errno keeps a
    // stale, unrelated reason out of the message; EIO stands in when the flush sets none.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        aError = std::string("writing: ") + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}
