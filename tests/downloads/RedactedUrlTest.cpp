#include "downloads/RedactedUrl.h"

#include <gtest/gtest.h>

namespace {

using Korvel::DownloadManagement::RedactedUrl;

TEST(RedactedUrlTest, PasswordsNeverShowAndTheRestStays) {
    struct Row {
        const char* Text;
        const char* Shown;
    };
    const Row rows[] = {
        {"http://user:secret@host/a.bin", "http://user:***@host/a.bin"},
        {"https://user:p:a:ss@host:8443", "https://user:***@host:8443"},
        {"http://user@host/a.bin", "http://user@host/a.bin"},
        {"http://host/a@b.bin", "http://host/a@b.bin"},
        {"http://host:80/x?mail=a@b", "http://host:80/x?mail=a@b"},
        {"from http://a:1@h/x to http://b:2@h/y", "from http://a:***@h/x to http://b:***@h/y"},
        {"no url at all", "no url at all"},
        {"http://", "http://"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(RedactedUrl(row.Text), row.Shown);
    }
}

} // namespace
