/*
 * Judges a name by its characters alone, without asking the file system.
 */
#include "downloads/PlainFileName.h"

namespace Korvel::DownloadManagement {

bool IsPlainFileName(const std::string& aName) {
    // The explicit length 3 keeps the NUL in the search set; a plain literal would end there.
    return !aName.empty() && aName != "." && aName != ".." &&
           aName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace Korvel::DownloadManagement
