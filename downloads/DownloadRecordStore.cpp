#include "downloads/DownloadRecordStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <system_error>

namespace Korvel::DownloadManagement {

namespace {

nlohmann::json ToJson(const DownloadRecord& aRecord) {
    return {{"id", aRecord.Id},
            {"url", aRecord.Url},
            {"fileName", aRecord.FileName},
            {"description", aRecord.Description},
            {"bytesDone", aRecord.BytesDone},
            {"totalBytes", aRecord.TotalBytes},
            {"done", aRecord.Done}};
}

DownloadRecord FromJson(const nlohmann::json& aJson) {
    DownloadRecord record;
    record.Id = aJson.at("id").get<std::int64_t>();
    record.Url = aJson.at("url").get<std::string>();
    record.FileName = aJson.at("fileName").get<std::string>();
    record.Description = aJson.at("description").get<std::string>();
    record.BytesDone = aJson.at("bytesDone").get<std::int64_t>();
    record.TotalBytes = aJson.at("totalBytes").get<std::int64_t>();
    record.Done = aJson.at("done").get<bool>();
    return record;
}

std::filesystem::path AsideName(const std::filesystem::path& aFile) {
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    return aFile.string() + ".unreadable-" + std::to_string(stamp);
}

} // namespace

DownloadRecordStore::DownloadRecordStore(std::filesystem::path aFile) : _file(std::move(aFile)) {}

std::string DownloadRecordStore::Load(Records& aRecords, std::int64_t& aNextId) {
    aRecords.clear();
    aNextId = 0;
    std::ifstream in(_file, std::ios::binary);
    if (!in) {
        return {};
    }
    try {
        auto json = nlohmann::json::parse(in);
        aNextId = json.at("nextId").get<std::int64_t>();
        for (const auto& item : json.at("downloads")) {
            auto record = FromJson(item);
            aNextId = std::max(aNextId, record.Id + 1);
            aRecords[record.Id] = std::move(record);
        }
        return {};
    } catch (const nlohmann::json::exception& error) {
        aRecords.clear();
        aNextId = 0;
        in.close();
        auto aside = AsideName(_file);
        std::error_code ignored;
        std::filesystem::rename(_file, aside, ignored);
        return "download records " + _file.string() + " cannot be read (" + error.what() +
               "); kept as " + aside.string() + ", starting with no records";
    }
}

std::string DownloadRecordStore::Save(const Records& aRecords, std::int64_t aNextId) {
    auto downloads = nlohmann::json::array();
    for (const auto& [id, record] : aRecords) {
        downloads.push_back(ToJson(record));
    }
    nlohmann::json json = {{"nextId", aNextId}, {"downloads", std::move(downloads)}};
    auto temporary = _file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump(2) << '\n';
        out.close();
        if (!out) {
            return "cannot write download records to " + temporary.string();
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, _file, error);
    if (error) {
        return "cannot replace download records " + _file.string() + ": " + error.message();
    }
    return {};
}

} // namespace Korvel::DownloadManagement
