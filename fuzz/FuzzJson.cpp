// The JSON-with-comments reader: any text gives a tree or a located error, a tree holds only
// what survives a round trip through the JSON library (valid UTF-8, finite numbers), and any
// pointer into it can be located.
#include "engine/platform/JsonTree.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    std::string error;
    auto tree = Engine::JsonTree::Parse(text, error);
    if (!tree) {
        if (error.rfind("line ", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    const nlohmann::json values = tree->Root().ToJson();
    if (nlohmann::json::parse(values.dump()) != values) {
        __builtin_trap();
    }
    tree->Locate("/0/a/1");
    return 0;
}
