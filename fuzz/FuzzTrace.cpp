// The trace a timeline reads: any text gives a picture or a message naming the file and line,
// in time and memory that follow the text's length.
#include "apps/player/TextMetrics.h"
#include "apps/player/Timeline.h"
#include "apps/player/TimelineSvg.h"
#include "apps/player/TraceReader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    static const TextMetrics metrics = [] {
        TextMetrics loaded;
        std::string error;
        if (!loaded.LoadFont(OSTMERE_FONT_FILE, error)) {
            __builtin_trap();
        }
        return loaded;
    }();
    std::istringstream in(std::string(reinterpret_cast<const char*>(aData), aSize));
    TimelineBuilder builder;
    std::string error;
    if (!TraceReader::Read(
            in, "fuzz.jsonl", [&](const TraceEntry& aEntry) { builder.Add(aEntry); }, error)) {
        if (error.rfind("trace fuzz.jsonl", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    const std::string svg = TimelineSvg(metrics).Write(builder.Build());
    if (svg.rfind("<?xml", 0) != 0) {
        __builtin_trap();
    }
    return 0;
}
