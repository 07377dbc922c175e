/*
 * Turns a trace, either a given one or one freshly played into a temporary file, into an SVG
 * picture. RunTimeline loads the font and checks the output path before it plays anything, so that
 * a bad setup costs no play. The trace is then streamed entry by entry into a TimelineBuilder, and
 * the finished timeline is painted and written in one go. Errors found here go to standard error
 * and give exit code 2.
 */
#include "apps/player/TimelineCommand.h"

#include "apps/player/TextMetrics.h"
#include "apps/player/Timeline.h"
#include "apps/player/TimelineSvg.h"
#include "apps/player/TraceReader.h"
#include "engine/platform/OutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace {

// A trace file of the command's own, removed when it goes.
class TemporaryTrace {
public:
    ~TemporaryTrace() {
        // The path stays empty unless Make succeeded, so an object that never got a file removes
        // nothing.
        if (!_path.empty()) {
            ::unlink(_path.c_str());
        }
    }
    // False with aError when the temporary folder ($TMPDIR or /tmp) cannot take it.
    bool Make(std::string& aError) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error) {
            aError = "no temporary folder for the played trace: " + error.message();
            return false;
        }
        std::string pattern = (folder / "ostmere-timeline-XXXXXX").string();
        // mkstemp writes the chosen name over the X's in place, so the pattern must be a writable
        // buffer and holds the real path afterwards.
        const int descriptor = ::mkstemp(pattern.data());
        if (descriptor < 0) {
            aError = "cannot make a temporary trace file in " + folder.string() + ": " +
                     std::strerror(errno);
            return false;
        }
        ::close(descriptor);
        _path = pattern;
        return true;
    }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// Plays the story into aTrace; returns play's exit code.
int PlayIntoTrace(PlayOptions aPlay, const std::string& aTrace) {
    // The options come by value, so these overrides do not reach the caller's copy.
    aPlay.TraceFile = aTrace;
    aPlay.Quiet = true;
    aPlay.Bench = false;
    return RunPlay(aPlay);
}

std::optional<Timeline> ReadTimeline(const std::filesystem::path& aFile) {
    std::error_code error;
    // Opening a folder as a stream can succeed on Linux and fail only at the first read, hence
    // this test up front. A path that does not exist passes it and is reported by the open below.
    if (std::filesystem::is_directory(aFile, error)) {
        std::cerr << "ostmere timeline: trace " << aFile.string() << ": is a folder\n";
        return std::nullopt;
    }
    std::ifstream in(aFile, std::ios::binary);
    if (!in) {
        std::cerr << "ostmere timeline: cannot read the trace " << aFile.string() << ": "
                  << std::strerror(errno) << '\n';
        return std::nullopt;
    }
    TimelineBuilder builder;
    std::string problem;
    if (!TraceReader::Read(
            in, aFile.string(), [&](const TraceEntry& aEntry) { builder.Add(aEntry); }, problem)) {
        std::cerr << "ostmere timeline: " << problem << '\n';
        return std::nullopt;
    }
    return builder.Build();
}

} // namespace

int RunTimeline(const TimelineOptions& aOptions) {
    TextMetrics metrics;
    std::string error;
    if (!metrics.LoadFont(OSTMERE_FONT_FILE, error)) {
        std::cerr << "ostmere timeline: " << error << '\n';
        return 2;
    }
    if (std::optional<std::string> problem = Engine::OutputFile::Check(aOptions.Out)) {
        std::cerr << "ostmere timeline: cannot write --out " << aOptions.Out << ": " << *problem
                  << '\n';
        return 2;
    }
    int exitCode = 0;
    TemporaryTrace played;
    // The played trace lives as long as this function, so each return after Make also removes the
    // file.
    std::string trace = aOptions.TraceFile;
    if (trace.empty()) {
        if (!played.Make(error)) {
            std::cerr << "ostmere timeline: " << error << '\n';
            return 2;
        }
        trace = played.Path();
        exitCode = PlayIntoTrace(aOptions.Play, trace);
        // Code 1 still leaves a trace worth drawing; any other failure ends here without a
        // picture.
        if (exitCode != 0 && exitCode != 1) {
            return exitCode;
        }
    }
    std::optional<Timeline> timeline = ReadTimeline(trace);
    if (!timeline) {
        return 2;
    }
    if (std::optional<std::string> failure =
            Engine::OutputFile::WriteWhole(aOptions.Out, TimelineSvg(metrics).Write(*timeline))) {
        std::cerr << "ostmere timeline: cannot write --out " << aOptions.Out << ": " << *failure
                  << '\n';
        return 2;
    }
    // Stays 0 for a given trace; after a play it may be 1 although the picture was written.
    return exitCode;
}
