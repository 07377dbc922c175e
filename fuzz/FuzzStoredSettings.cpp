// Stored settings: a file that cannot be used is kept aside byte for byte; a usable one keeps
// every value through a write.
#include "engine/JsonDocument.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/ProcessState.h"
#include "engine/StoredSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ostmere-fuzz-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

std::string ReadWhole(const std::filesystem::path& aFile) {
    std::ifstream in(aFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    const std::filesystem::path file = Folder() / Engine::StoredSettings::FILE_NAME;
    std::ofstream(file, std::ios::binary) << text;
    Engine::ProcessState::Reset();
    Engine::Log::SetEcho(false);
    Engine::Platform::SetPersistentDataPath(Folder().string());

    Engine::StoredSettings::HasKey("fuzz");
    if (!std::filesystem::exists(file)) {
        // Kept aside: the only other entry, byte for byte.
        auto entries = std::filesystem::directory_iterator(Folder());
        if (entries == std::filesystem::directory_iterator() || ReadWhole(*entries) != text) {
            __builtin_trap();
        }
        return 0;
    }
    std::string error;
    auto before = Engine::JsonDocument::Parse(text, error);
    Engine::StoredSettings::SetString("fuzz-added", "value");
    auto after = Engine::JsonDocument::Parse(ReadWhole(file), error);
    if (!before || !after) {
        __builtin_trap();
    }
    for (const auto& [key, value] : before->Root().items()) {
        if (key != "fuzz-added" && after->Root().value(key, nlohmann::json()) != value) {
            __builtin_trap();
        }
    }
    return 0;
}
