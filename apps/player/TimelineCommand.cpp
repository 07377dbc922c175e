/*
 * Runs the timeline command from start to finish: it loads the font, gets a trace (the given one
 * or a temporary one it has play write), reads it into entries and writes the drawn SVG. The font
 * comes first, so a missing font fails before a whole story has been played. Exit code 2 stops the
 * work at each stage, while play's other codes pass through to the end and become the command's
 * own.
 */
#include "apps/player/TimelineCommand.h"

#include "apps/player/TextMetrics.h"
#include "apps/player/Timeline.h"
#include "apps/player/TimelineSvg.h"
#include "apps/player/TraceReader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Plays the story into a trace file of its own; returns play's exit code.
int PlayIntoTrace(PlayOptions aPlay, std::filesystem::path& aTrace) {
    // mkstemp writes the unique name over the six X characters in place, so it needs this writable
    // string.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ostmere-timeline-XXXXXX").string();
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        std::cerr << "ostmere timeline: cannot make a temporary trace file in "
                  << std::filesystem::temp_directory_path().string() << '\n';
        return 2;
    }
    close(descriptor);
    // Set only once the file exists: an empty path tells RunTimeline that there is nothing to
    // remove.
    aTrace = pattern;
    aPlay.TraceFile = pattern;
    aPlay.Quiet = true;
    aPlay.Bench = false;
    return RunPlay(aPlay);
}

bool ReadTraceFile(const std::filesystem::path& aFile, std::vector<TraceEntry>& aEntries) {
    std::ifstream in(aFile);
    if (!in) {
        std::cerr << "ostmere timeline: cannot read the trace file " << aFile.string() << '\n';
        return false;
    }
    std::string error;
    if (!TraceReader::Read(in, aFile.string(), aEntries, error)) {
        std::cerr << "ostmere timeline: " << error << '\n';
        return false;
    }
    return true;
}

// Writes beside the target and renames, so that a failed write keeps the old picture.
bool WriteAtomically(const std::filesystem::path& aFile, const std::string& aText) {
    std::filesystem::path partial = aFile.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << aText;
        if (!out.flush()) {
            std::cerr << "ostmere timeline: cannot write " << partial.string() << '\n';
            std::filesystem::remove(partial);
            return false;
        }
    }
    // The block above has closed the stream by now, and the partial file shares the target's
    // directory, so the rename stays within one filesystem.
    std::error_code error;
    std::filesystem::rename(partial, aFile, error);
    if (error) {
        std::cerr << "ostmere timeline: cannot write " << aFile.string() << ": " << error.message()
                  << '\n';
        std::filesystem::remove(partial);
        return false;
    }
    return true;
}

} // namespace

int RunTimeline(const TimelineOptions& aOptions) {
    TextMetrics metrics;
    std::string fontError;
    if (!metrics.LoadFont(OSTMERE_FONT_FILE, fontError)) {
        std::cerr << "ostmere timeline: " << fontError << '\n';
        return 2;
    }
    int exitCode = 0;
    std::filesystem::path trace = aOptions.TraceFile;
    if (trace.empty()) {
        exitCode = PlayIntoTrace(aOptions.Play, trace);
    }
    std::vector<TraceEntry> entries;
    bool read = exitCode != 2 && ReadTraceFile(trace, entries);
    // Removes only a trace made here, also when play or the reading failed; a trace the user named
    // is kept.
    if (aOptions.TraceFile.empty() && !trace.empty()) {
        std::filesystem::remove(trace);
    }
    if (!read) {
        return 2;
    }
    std::string svg = TimelineSvg(metrics).Write(Timeline::FromTrace(entries));
    return WriteAtomically(aOptions.Out, svg) ? exitCode : 2;
}
