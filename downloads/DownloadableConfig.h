#pragma once

#include <cstdint>
#include <string>

namespace Korvel::DownloadManagement {

// One configured content file. In JSON: {"Id": ..., "URL": ..., "fileName": ...,
// "description": ..., "Priority": ..., "InternalFile": ...}; Id, URL and fileName are required.
struct DownloadableConfig {
    std::string Id;            // key of the file's ManagedDownload record
    std::string URL;           // where the file is fetched from
    std::string fileName;      // name inside the download folder, never a path
    std::string description;   // handed to the download service with the request
    std::int64_t Priority = 0; // higher values are fetched first
    bool InternalFile = false; // true: fetched only when QUEUE_MANAGED_DOWNLOAD asks for it
};

} // namespace Korvel::DownloadManagement
