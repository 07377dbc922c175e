#include "downloads/RedactedUrl.h"

namespace Korvel::DownloadManagement {

namespace {

const std::string kSchemeEnd = "://";

// The password of the URL whose scheme ends at aSchemeEnd, as [start, end) in aText; start ==
// end when it has none.
std::pair<std::size_t, std::size_t> PasswordAt(const std::string& aText, std::size_t aSchemeEnd) {
    const std::size_t start = aSchemeEnd + kSchemeEnd.size();
    const std::size_t authorityEnd = aText.find_first_of("/?# \t\r\n\"'", start);
    const std::size_t at =
        aText.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd - 1);
    if (at == std::string::npos || at < start) {
        return {start, start};
    }
    const std::size_t colon = aText.find(':', start);
    if (colon == std::string::npos || colon > at) {
        return {start, start};
    }
    return {colon + 1, at};
}

} // namespace

std::string RedactedUrl(const std::string& aText) {
    std::string text = aText;
    for (std::size_t scheme = text.find(kSchemeEnd); scheme != std::string::npos;
         scheme = text.find(kSchemeEnd, scheme + kSchemeEnd.size())) {
        const auto [start, end] = PasswordAt(text, scheme);
        if (end > start) {
            text.replace(start, end - start, "***");
        }
    }
    return text;
}

} // namespace Korvel::DownloadManagement
