// The download service's record file: any file loads or is moved aside with a warning, and
// what loads is read back unchanged after a save.
#include "downloads/DownloadRecordStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

bool Same(const Korvel::DownloadManagement::DownloadRecord& a,
          const Korvel::DownloadManagement::DownloadRecord& b) {
    return a.Id == b.Id && a.Url == b.Url && a.FileName == b.FileName &&
           a.Description == b.Description && a.BytesDone == b.BytesDone &&
           a.TotalBytes == b.TotalBytes && a.Done == b.Done;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    using Korvel::DownloadManagement::DownloadRecordStore;
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    const std::filesystem::path file = Folder() / "records.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    DownloadRecordStore store(file);
    DownloadRecordStore::Records records;
    std::int64_t nextId = 0;
    if (!store.Load(records, nextId).empty()) {
        return 0;
    }
    if (!store.Save(records, nextId).empty()) {
        __builtin_trap();
    }
    DownloadRecordStore::Records again;
    std::int64_t nextIdAgain = 0;
    if (!store.Load(again, nextIdAgain).empty() || nextIdAgain != nextId ||
        again.size() != records.size()) {
        __builtin_trap();
    }
    for (const auto& [id, record] : records) {
        if (!again.contains(id) || !Same(again.at(id), record)) {
            __builtin_trap();
        }
    }
    return 0;
}
