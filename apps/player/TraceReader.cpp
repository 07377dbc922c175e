/*
 * Reads a trace as one JSON object per line and stops at the first bad line, naming its source and
 * number. Entries read before that line stay in aEntries, so callers must heed the result.
 */
#include "apps/player/TraceReader.h"

bool TraceReader::Read(std::istream& aInput, const std::string& aSourceName,
                       std::vector<TraceEntry>& aEntries, std::string& aError) {
    aEntries.clear();
    int lineNumber = 0;
    for (std::string line; std::getline(aInput, line);) {
        ++lineNumber;
        // Blank lines are skipped but counted, so error positions match the file.
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::string where = "trace " + aSourceName + ":" + std::to_string(lineNumber) + ": ";
        // With exceptions off, bad JSON gives a discarded value instead of throwing.
        nlohmann::json fields = nlohmann::json::parse(line, nullptr, false);
        if (fields.is_discarded() || !fields.is_object()) {
            aError = where + "not a JSON object";
            return false;
        }
        if (!fields.contains("t") || !fields["t"].is_number() || !fields.contains("kind") ||
            !fields["kind"].is_string()) {
            aError = where + "needs a number \"t\" and a string \"kind\"";
            return false;
        }
        aEntries.push_back({fields["t"].get<double>(), fields["kind"].get<std::string>(), fields});
    }
    if (aEntries.empty()) {
        aError = "trace " + aSourceName + ": holds no lines";
        return false;
    }
    return true;
}
