/*
 * Reads a trace of one JSON object per line and hands each checked line to a callback. NextLine
 * bounds how much is read, and ParseLine tests size, nesting and field types before it fills the
 * entry. The first bad line stops the reading with an error that names the source and line number.
 * By then the callback has already seen the lines before it, so a caller has to discard its result
 * when Read returns false.
 */
#include "apps/player/TraceReader.h"

#include <array>
#include <cmath>
#include <optional>
#include <sstream>

namespace {

using nlohmann::json;

// How deep arrays and objects nest in a line of JSON, strings left out.
int NestingDepth(std::string_view aLine) {
    int depth = 0;
    int deepest = 0;
    bool isInString = false;
    for (std::size_t i = 0; i < aLine.size(); ++i) {
        const char c = aLine[i];
        if (isInString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string and brackets
                // after it are still taken as text.
                ++i;
            } else if (c == '"') {
                isInString = false;
            }
        } else if (c == '"') {
            isInString = true;
        } else if (c == '[' || c == '{') {
            // {"a":[1]} gives 2, while {"a":"[["} gives 1.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A null counts as present and so as a wrong type.
bool IsStringOrAbsent(const json& aObject, const char* aField) {
    auto found = aObject.find(aField);
    return found == aObject.end() || found->is_string();
}

// What is wrong with the fields a timeline reads, or nothing.
std::optional<std::string> FieldProblem(const std::string& aKind, const json& aLine) {
    static const std::array<std::pair<const char*, const char*>, 6> kStrings = {{
        {"event", "name"},
        {"audio", "id"},
        {"audio", "action"},
        {"scene", "action"},
        {"scene", "name"},
        {"log", "message"},
    }};
    for (const auto& [kind, field] : kStrings) {
        if (aKind == kind && !IsStringOrAbsent(aLine, field)) {
            // Appended: "\"" + string trips GCC 12's false -Wrestrict at -O3 (GCC bug 105329).
            std::string problem = "\"";
            problem += field;
            problem += "\" of a line of kind \"";
            problem += kind;
            problem += "\" must be a string";
            return problem;
        }
    }
    // contains comes first because operator[] on a const json requires the key to exist.
    if (aKind == "gaze" && aLine.contains("target") && !aLine["target"].is_string() &&
        !aLine["target"].is_null()) {
        return "\"target\" of a line of kind \"gaze\" must be a string or null";
    }
    // A payload that is absent or not an object passes here; only the fields of an object are
    // checked.
    if (aKind == "event" && aLine.value("name", json()) == "START_VOID" &&
        aLine.contains("payload") && aLine["payload"].is_object()) {
        const json& payload = aLine["payload"];
        if (!IsStringOrAbsent(payload, "VoidId")) {
            return "\"VoidId\" of a START_VOID payload must be a string";
        }
        if (payload.contains("EndCurrentVoid") && !payload["EndCurrentVoid"].is_boolean()) {
            return "\"EndCurrentVoid\" of a START_VOID payload must be true or false";
        }
    }
    return std::nullopt;
}

// The entry of one line, or what is wrong with it.
std::optional<std::string> ParseLine(const std::string& aLine, TraceEntry& aEntry) {
    // NextLine hands over at most one byte more than the limit, and that extra byte is what shows
    // an overlong line here. Size and nesting are tested before the parser builds anything.
    if (aLine.size() > TraceReader::MOST_LINE_BYTES) {
        return "the line is longer than " + std::to_string(TraceReader::MOST_LINE_BYTES >> 20) +
               " MiB";
    }
    if (NestingDepth(aLine) > TraceReader::MOST_DEPTH) {
        return "the line nests deeper than " + std::to_string(TraceReader::MOST_DEPTH) + " levels";
    }
    // With exceptions turned off, bad JSON comes back as a discarded value.
    json fields = json::parse(aLine, nullptr, false);
    if (fields.is_discarded() || !fields.is_object()) {
        return "not a JSON object";
    }
    if (!fields.contains("t") || !fields["t"].is_number() || !fields.contains("kind") ||
        !fields["kind"].is_string()) {
        return "needs a number \"t\" and a string \"kind\"";
    }
    const double time = fields["t"].get<double>();
    // Written as a negated range so that a NaN, for which both comparisons are false, would be
    // refused too.
    if (!(time >= 0.0 && time <= TraceReader::MOST_SECONDS)) {
        std::ostringstream problem;
        problem << "\"t\" must be seconds from 0 to " << TraceReader::MOST_SECONDS << ", not "
                << fields["t"].dump();
        return problem.str();
    }
    std::string kind = fields["kind"].get<std::string>();
    if (std::optional<std::string> problem = FieldProblem(kind, fields)) {
        return problem;
    }
    // The entry changes only after all checks have passed. The kind was copied out, so moving the
    // fields does not disturb it.
    aEntry.Time = time;
    aEntry.Kind = std::move(kind);
    aEntry.Fields = std::move(fields);
    return std::nullopt;
}

// The next line into aLine, without its end; false at the end of the input. Reading stops one
// byte past aMostBytes, so that a line without end (/dev/zero) takes no more memory or time.
bool NextLine(std::streambuf& aInput, std::string& aLine, std::size_t aMostBytes) {
    aLine.clear();
    bool isAnything = false;
    for (int c;
         aLine.size() <= aMostBytes && (c = aInput.sbumpc()) != std::char_traits<char>::eof();) {
        isAnything = true;
        if (c == '\n') {
            return true;
        }
        aLine.push_back(static_cast<char>(c));
    }
    // A last line without a newline still counts; false comes only when not a single byte was
    // left.
    return isAnything;
}

} // namespace

bool TraceReader::Read(std::istream& aInput, const std::string& aSourceName,
                       const std::function<void(const TraceEntry&)>& aEntry, std::string& aError) {
    long lineNumber = 0;
    bool isAnyLine = false;
    // Reused for each line, so a callback must copy whatever it wants to keep.
    TraceEntry entry;
    std::streambuf* input = aInput.rdbuf();
    for (std::string line; input && NextLine(*input, line, MOST_LINE_BYTES);) {
        // Blank lines are counted before they are skipped, so the number in an error matches the
        // file. The \r lets an empty line with a Windows ending pass as blank.
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (std::optional<std::string> problem = ParseLine(line, entry)) {
            aError = "trace " + aSourceName + ":" + std::to_string(lineNumber) + ": " + *problem;
            return false;
        }
        isAnyLine = true;
        aEntry(entry);
    }
    // An empty input, or one of blank lines only, is an error and not an empty trace.
    if (!isAnyLine) {
        aError = "trace " + aSourceName + ": holds no lines";
        return false;
    }
    return true;
}

bool TraceReader::Read(std::istream& aInput, const std::string& aSourceName,
                       std::vector<TraceEntry>& aEntries, std::string& aError) {
    // After a failure the vector holds the entries that came before the bad line.
    aEntries.clear();
    return Read(
        aInput, aSourceName, [&](const TraceEntry& aEntry) { aEntries.push_back(aEntry); }, aError);
}
