#pragma once

#include <string>

namespace Korvel::DownloadManagement {

// aText, a URL or a message quoting URLs, with the password of every URL in it
// ("http://user:secret@host/") shown as "***", so that output and logs never carry one.
std::string RedactedUrl(const std::string& aText);

} // namespace Korvel::DownloadManagement
