#include "downloads/PlainFileName.h"

namespace Korvel::DownloadManagement {

std::string FileNameProblem(const std::string& aName) {
    if (aName.empty() || aName == "." || aName == ".." ||
        aName.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        return "is not a plain file name (not empty, \".\" or \"..\", no \"/\" or \"\\\")";
    }
    if (aName.ends_with(".part")) {
        return "ends in \".part\", the suffix of the partial files; give the file another name";
    }
    if (aName.size() > MAX_FILE_NAME_BYTES) {
        return "is " + std::to_string(aName.size()) + " bytes long; at most " +
               std::to_string(MAX_FILE_NAME_BYTES) + " fit beside the partial file's suffix";
    }
    return {};
}

bool IsPlainFileName(const std::string& aName) {
    return FileNameProblem(aName).empty();
}

} // namespace Korvel::DownloadManagement
