#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class JsonTree;

// One value of a JsonTree, valid while its tree lives. A member of an object carries its name.
class JsonValue {
public:
    enum class Kind : std::uint8_t {
        NUL,
        BOOLEAN,
        INTEGER,
        UNSIGNED,
        FLOAT,
        STRING,
        ARRAY,
        OBJECT
    };

    Kind GetKind() const { return _kind; }
    // "null", "boolean", "number", "string", "array" or "object", for messages.
    const char* KindName() const;
    bool IsNull() const { return _kind == Kind::NUL; }
    bool IsBoolean() const { return _kind == Kind::BOOLEAN; }
    // INTEGER holds the negative whole numbers, UNSIGNED the others.
    bool IsInteger() const { return _kind == Kind::INTEGER || _kind == Kind::UNSIGNED; }
    bool IsUnsigned() const { return _kind == Kind::UNSIGNED; }
    bool IsNumber() const { return IsInteger() || _kind == Kind::FLOAT; }
    bool IsString() const { return _kind == Kind::STRING; }
    bool IsArray() const { return _kind == Kind::ARRAY; }
    bool IsObject() const { return _kind == Kind::OBJECT; }

    bool Boolean() const { return _boolean; }
    // A number converted to T as a cast would; 0 for other kinds.
    template <class T> T Number() const {
        switch (_kind) {
        case Kind::INTEGER:
            return static_cast<T>(_integer);
        case Kind::UNSIGNED:
            return static_cast<T>(_unsigned);
        case Kind::FLOAT:
            return static_cast<T>(_float);
        default:
            return T{};
        }
    }
    std::string_view String() const { return IsString() ? std::string_view(_chars, _size) : ""; }

    // The elements of an array or the members of an object (these sorted by name); empty for
    // other kinds.
    std::span<const JsonValue> Children() const {
        return IsArray() || IsObject() ? std::span<const JsonValue>(_children, _size)
                                       : std::span<const JsonValue>();
    }
    std::size_t Size() const { return Children().size(); }
    const JsonValue& operator[](std::size_t aIndex) const { return _children[aIndex]; }
    // A member's name; empty for values that are no member.
    std::string_view Key() const { return std::string_view(_key, _keySize); }
    // The member of that name, none when absent or when this is no object.
    const JsonValue* Find(std::string_view aKey) const;

    // For callers that hand the value on as nlohmann's (they include its whole header).
    nlohmann::json ToJson() const;

private:
    friend class JsonTree;
    friend struct JsonTreeBuild;

    const char* _key = nullptr;
    std::uint32_t _keySize = 0;
    Kind _kind = Kind::NUL;
    std::uint32_t _size = 0; // string length or number of children
    union {
        bool _boolean;
        std::int64_t _integer = 0;
        std::uint64_t _unsigned;
        double _float;
        const char* _chars;
        const JsonValue* _children;
        std::size_t _first; // while building: where the children start among the nodes
    };
};

// JSON with comments (// and /* */) and trailing commas: the one reader of every file the
// system is given. Stricter than JSON libraries where they would guess: numbers follow the
// JSON grammar and must fit (64-bit integers, finite doubles), strings must be valid UTF-8
// without raw control characters or lone surrogates, nesting stops at MAX_DEPTH levels, a
// member name may not repeat, a leading byte order mark is skipped.
//
// The values sit in one array in place of a node per member: strings are views into the kept
// text where no escape needs decoding, and a container's values sit side by side. Positions
// are not stored per value: the text is walked again when a message needs the line and column
// of a pointer. Made once and never moved, so the views stay valid.
class JsonTree {
public:
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    static constexpr int MAX_DEPTH = 256;

    struct Position {
        int Line = 1;
        int Column = 1; // in bytes, from 1
    };

    // On a syntax error returns none and sets aError to "line L, column C: what is wrong".
    static std::shared_ptr<const JsonTree> Parse(std::string aText, std::string& aError);
    // Reads and parses a file; aError also says when "the file is a directory", "the file is
    // empty" or cannot be opened. The caller names the file in front of the message.
    static std::shared_ptr<const JsonTree> ParseFile(const std::filesystem::path& aFile,
                                                     std::string& aError);

    const JsonValue& Root() const { return _nodes.back(); }
    const std::string& Text() const { return _text; } // as parsed
    // Where the value at a JSON pointer ("/objects/3/name") starts; the nearest enclosing value
    // for a pointer that names nothing.
    Position PositionOf(const std::string& aPointer) const;
    // "/objects/3/name (line 4, column 9)"
    std::string Locate(const std::string& aPointer) const;

private:
    friend struct JsonTreeBuild;
    JsonTree() = default;

    std::string _text;
    std::vector<char> _decoded; // strings with escapes, decoded; never reallocated
    std::vector<JsonValue> _nodes;
};

// "/a~1b/0" style pointer segment escaping.
std::string JsonPointerSegment(const std::string& aKey);
// Appends the escaped segment to a pointer being built.
void AppendPointerSegment(std::string& aPointer, std::string_view aKey);

// The value as JSON text, invalid UTF-8 shown as U+FFFD: safe for any message.
std::string JsonForMessage(const nlohmann::json& aValue);
std::string JsonForMessage(const JsonValue& aValue);

} // namespace Engine
