// The download list: any file gives a list or a message; it never throws.
#include "downloads/DownloadableListConfig.h"
#include "fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
const std::filesystem::path& File() {
    static const std::filesystem::path file = FuzzFolder() / "downloads.json";
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    std::ofstream(File(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    std::string error;
    auto list = Korvel::DownloadManagement::DownloadableListConfig::LoadFile(File(), error);
    if (!list && error.empty()) {
        __builtin_trap();
    }
    return 0;
}
