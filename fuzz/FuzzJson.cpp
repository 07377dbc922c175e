// The JSON-with-comments reader: any text gives a document or a located error, and a document
// holds only what survives a round trip through the library (valid UTF-8, finite numbers). The
// scene tree, read by the same parser, gives the same error or the same values.
#include "engine/platform/JsonDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    std::string error;
    auto document = Engine::JsonDocument::Parse(text, error);
    std::string treeError;
    auto tree = Engine::JsonTree::Parse(text, treeError);
    if (treeError != error || !tree != !document) {
        __builtin_trap();
    }
    if (!document) {
        if (error.rfind("line ", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    if (tree->Root().ToJson() != document->Root()) {
        __builtin_trap();
    }
    const std::string dumped = document->Root().dump();
    if (nlohmann::json::parse(dumped) != document->Root()) {
        __builtin_trap();
    }
    document->Locate("/0/a/1");
    return 0;
}
