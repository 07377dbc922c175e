// Stored settings: a file that cannot be used is kept aside byte for byte; a usable one keeps
// every value through a write.
#include "engine/platform/JsonTree.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/StoredSettings.h"
#include "fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string ReadWhole(const std::filesystem::path& aFile) {
    std::ifstream in(aFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    // Starts each input with an empty folder, since the check for a file kept aside looks at the
    // first entry it finds and must not meet one from an earlier input.
    std::filesystem::remove_all(FuzzFolder());
    std::filesystem::create_directories(FuzzFolder());
    const std::filesystem::path file = FuzzFolder() / Engine::StoredSettings::FILE_NAME;
    std::ofstream(file, std::ios::binary) << text;
    Engine::ProcessState::Reset();
    Engine::Log::SetEcho(false);
    Engine::Platform::SetPersistentDataPath(FuzzFolder().string());

    // The answer is ignored: the call makes the store read the file, and whether the file is still
    // there afterwards tells the two cases apart.
    Engine::StoredSettings::HasKey("fuzz");
    if (!std::filesystem::exists(file)) {
        // Kept aside: the only other entry, byte for byte.
        auto entries = std::filesystem::directory_iterator(FuzzFolder());
        // An empty folder means the text was lost. Testing for that first also keeps the end
        // iterator from being dereferenced.
        if (entries == std::filesystem::directory_iterator() || ReadWhole(*entries) != text) {
            __builtin_trap();
        }
        return 0;
    }
    std::string error;
    auto before = Engine::JsonTree::Parse(text, error);
    // The new value has to reach the disk within this call, because the next line reads the file
    // back.
    Engine::StoredSettings::SetString("fuzz-added", "value");
    auto after = Engine::JsonTree::Parse(ReadWhole(file), error);
    if (!before || !after) {
        __builtin_trap();
    }
    for (const Engine::JsonValue& value : before->Root().Children()) {
        const Engine::JsonValue* kept = after->Root().Find(value.Key());
        // The added key is exempt because the input may hold it already with another value, which
        // the write replaces.
        if (value.Key() != "fuzz-added" && (!kept || kept->String() != value.String())) {
            __builtin_trap();
        }
    }
    return 0;
}
