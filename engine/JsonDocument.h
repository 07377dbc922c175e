#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// JSON with comments (// and /* */) and trailing commas, read into nlohmann::json. Stricter
// than the library where it would guess: numbers follow the JSON grammar and must fit (64-bit
// integers, finite doubles), strings must be valid UTF-8 without raw control characters or
// lone surrogates, nesting stops at MAX_DEPTH levels, a leading byte order mark is skipped.
// Positions are not stored per value: the text is kept and walked again when a message needs
// the line and column of a pointer, so memory stays a small multiple of the text's size.
class JsonDocument {
public:
    static constexpr int MAX_DEPTH = 256;

    struct Position {
        int Line = 1;
        int Column = 1; // in bytes, from 1
    };

    // On a syntax error returns none and sets aError to "line L, column C: what is wrong".
    static std::optional<JsonDocument> Parse(const std::string& aText, std::string& aError);
    // Reads and parses a file; aError also says when "the file is a directory", "the file is
    // empty" or cannot be opened. The caller names the file in front of the message.
    static std::optional<JsonDocument> ParseFile(const std::filesystem::path& aFile,
                                                 std::string& aError);

    const nlohmann::json& Root() const { return _root; }
    const std::string& Text() const { return _text; } // as parsed
    // Where the value at a JSON pointer ("/objects/3/name") starts; the nearest enclosing value
    // for a pointer that names nothing.
    Position PositionOf(const std::string& aPointer) const;
    // "/objects/3/name (line 4, column 9)"
    std::string Locate(const std::string& aPointer) const;

private:
    nlohmann::json _root;
    std::string _text;
};

// "/a~1b/0" style pointer segment escaping.
std::string JsonPointerSegment(const std::string& aKey);

// The value as JSON text, invalid UTF-8 shown as U+FFFD: safe for any message.
std::string JsonForMessage(const nlohmann::json& aValue);

} // namespace Engine
