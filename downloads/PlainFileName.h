#pragma once

#include <string>

namespace Korvel::DownloadManagement {

// True for a name that stays inside its folder: not empty, not "." or "..", and without "/",
// "\" or NUL. Dots elsewhere are fine ("x..y.bin").
bool IsPlainFileName(const std::string& aName);

} // namespace Korvel::DownloadManagement
