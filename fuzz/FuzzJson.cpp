// The JSON-with-comments reader: any text gives a document or a located error, and a document
// holds only what survives a round trip through the library (valid UTF-8, finite numbers).
#include "engine/JsonDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    std::string error;
    auto document = Engine::JsonDocument::Parse(text, error);
    if (!document) {
        if (error.rfind("line ", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    const std::string dumped = document->Root().dump();
    if (nlohmann::json::parse(dumped) != document->Root()) {
        __builtin_trap();
    }
    document->Locate("/0/a/1");
    return 0;
}
