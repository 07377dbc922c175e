/*
 * Names the bus events through which downloads are requested and their progress reported.
 */
#pragma once

#include <string>

namespace Korvel::DownloadManagement {

// Every payload is the ManagedDownload* concerned, except QUEUE_MANAGED_DOWNLOAD (string id).
class ManagedDownloadEvents {
public:
    static inline const std::string QUEUE_MANAGED_DOWNLOAD = "QUEUE_MANAGED_DOWNLOAD";
    static inline const std::string MANAGED_DOWNLOAD_QUEUED = "MANAGED_DOWNLOAD_QUEUED";
    static inline const std::string MANAGED_DOWNLOAD_STARTED = "MANAGED_DOWNLOAD_STARTED";
    // The value lacks the word PROGRESS that the constant has, so code or data that spells the
    // event out must use MANAGED_DOWNLOAD_UPDATE.
    static inline const std::string MANAGED_DOWNLOAD_PROGRESS_UPDATE = "MANAGED_DOWNLOAD_UPDATE";
    static inline const std::string MANAGED_DOWNLOAD_ENDED = "MANAGED_DOWNLOAD_ENDED";
    static inline const std::string MANAGED_DOWNLOAD_DISCONNECTED = "MANAGED_DOWNLOAD_DISCONNECTED";
};

} // namespace Korvel::DownloadManagement
