#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <unordered_map>

namespace Engine {

// JSON with comments (// and /* */) and trailing commas, read into nlohmann::json while keeping
// the line and column of every value, so that messages can point into the file.
class JsonDocument {
public:
    struct Position {
        int Line = 1;
        int Column = 1;
    };

    // On a syntax error returns none and sets aError to "line L, column C: what was expected".
    static std::optional<JsonDocument> Parse(const std::string& aText, std::string& aError);

    const nlohmann::json& Root() const { return _root; }
    // Where the value at a JSON pointer ("/objects/3/name") starts; the nearest enclosing value
    // for a pointer that names nothing.
    Position PositionOf(const std::string& aPointer) const;

private:
    friend class JsonParser;
    nlohmann::json _root;
    std::unordered_map<std::string, Position> _positions;
};

// "/a~1b/0" style pointer segment escaping.
std::string JsonPointerSegment(const std::string& aKey);

} // namespace Engine
