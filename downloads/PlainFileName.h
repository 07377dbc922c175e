#pragma once

#include <string>

namespace Korvel::DownloadManagement {

// The longest file name accepted, in bytes: the part file "<name>.<id>.part" must still fit
// the 255 bytes that file systems allow a name.
constexpr std::size_t MAX_FILE_NAME_BYTES = 200;

// Why aName cannot be a downloaded file's name, empty when it can: it must stay inside its
// folder (not empty, not "." or "..", no "/", "\" or NUL), must not end in ".part" (the
// suffix of the partial files, which it could collide with) and must fit MAX_FILE_NAME_BYTES.
// Dots elsewhere are fine ("x..y.bin").
std::string FileNameProblem(const std::string& aName);
bool IsPlainFileName(const std::string& aName);

} // namespace Korvel::DownloadManagement
