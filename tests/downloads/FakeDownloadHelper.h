#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace Testing {

// Plays the application's Java download helper class in the Java bridge for the queue's
// tests: a transfer is an entry whose progress the test sets, nothing runs by itself, so the
// queue is driven by stepping frames alone. Registers the player class with an activity too.
class FakeDownloadHelper {
public:
    struct Transfer {
        std::string Url;
        std::string Destination;
        std::string Description;
        double Progress = 0;
    };

    // aFolder: the download folder that FileDirectory("videos") answers; it is created.
    explicit FakeDownloadHelper(const std::filesystem::path& aFolder);
    ~FakeDownloadHelper(); // unregisters both classes
    FakeDownloadHelper(const FakeDownloadHelper&) = delete;
    FakeDownloadHelper& operator=(const FakeDownloadHelper&) = delete;

    // Writes aBody at the transfer's destination and reports 1.0, as the service does once
    // the file is in place.
    void Finish(std::int64_t aId, const std::string& aBody = "data");

    std::map<std::int64_t, Transfer> Transfers; // by id, as StartManagedDownload made them
    std::int64_t NextId = 0;
    bool Wifi = true;
    int Starts = 0; // StartManagedDownload calls

private:
    std::filesystem::path _folder;
};

} // namespace Testing
