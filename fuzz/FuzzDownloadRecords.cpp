// The download service's record file: any text parses or is refused without throwing, and
// what parses is read back unchanged after a save.
#include "downloads/DownloadRecordStore.h"
#include "fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Compares field by field, so a field added to DownloadRecord takes part in the round-trip check
// only once it is listed here.
bool Same(const Korvel::DownloadManagement::DownloadRecord& a,
          const Korvel::DownloadManagement::DownloadRecord& b) {
    return a.Id == b.Id && a.Url == b.Url && a.FileName == b.FileName &&
           a.Description == b.Description && a.BytesDone == b.BytesDone &&
           a.TotalBytes == b.TotalBytes && a.Done == b.Done && a.Validator == b.Validator &&
           a.Failures == b.Failures && a.LastError == b.LastError &&
           a.PermanentFailure == b.PermanentFailure && a.RetryAt == b.RetryAt;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    using Korvel::DownloadManagement::DownloadRecordStore;
    // The length is passed along, so zero bytes inside the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    DownloadRecordStore::Contents contents;
    if (!DownloadRecordStore::Parse(text, contents)) {
        return 0;
    }
    // Empties the folder so that no file from an earlier input is read. FuzzFolder() makes it only
    // at its first call, so it has to be created again here.
    std::filesystem::remove_all(FuzzFolder());
    std::filesystem::create_directories(FuzzFolder());
    DownloadRecordStore store(FuzzFolder() / "records.json");
    // An empty string from Save or Load means success; anything else is the error.
    if (!store.Save(contents.Downloads, contents.NextId).empty()) {
        __builtin_trap();
    }
    DownloadRecordStore::Contents again;
    if (!store.Load(again).empty() || again.NextId != contents.NextId ||
        again.Downloads.size() != contents.Downloads.size()) {
        __builtin_trap();
    }
    // With the sizes already equal, finding each saved id in the second map proves that both hold
    // the same ids.
    for (const auto& [id, record] : contents.Downloads) {
        if (!again.Downloads.contains(id) || !Same(again.Downloads.at(id), record)) {
            __builtin_trap();
        }
    }
    return 0;
}
