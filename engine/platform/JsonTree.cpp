/*
 * Turns JSON text into a flat array of values and finds the line and column of a JSON pointer in
 * that text. Parse runs the JsonParser template with JsonTreeBuild, which makes the nodes;
 * PositionOf runs the same parser again with LocateBuild, which makes none, so positions are
 * worked out only when asked for. Syntax faults travel as Failure exceptions and leave Parse as a
 * null tree and a message. Strings and names point into the tree's own text or its buffer of
 * decoded strings, so neither may change or move once parsing has begun. Beyond plain JSON, the
 * parser accepts comments, a leading byte order mark and a trailing comma.
 */
#include "engine/platform/JsonTree.h"

#include "engine/platform/DecimalNumber.h"
#include "engine/platform/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace Engine {

std::string JsonPointerSegment(const std::string& aKey) {
    std::string escaped;
    AppendPointerSegment(escaped, aKey);
    return escaped;
}

// Escapes a name for a JSON pointer: "a/b~c" becomes "a~1b~0c". Going character by character keeps
// the tilde of a new "~1" from being escaped again. The slash that parts segments is not added
// here.
void AppendPointerSegment(std::string& aPointer, std::string_view aKey) {
    // Field names hardly ever hold either: then the name is the segment.
    if (std::none_of(aKey.begin(), aKey.end(),
                     [](char aChar) { return aChar == '~' || aChar == '/'; })) {
        aPointer.append(aKey);
        return;
    }
    for (char c : aKey) {
        if (c == '~') {
            aPointer += "~0";
        } else if (c == '/') {
            aPointer += "~1";
        } else {
            aPointer += c;
        }
    }
}

// Invalid UTF-8 is replaced rather than thrown on, so that composing an error message does not
// fail over the very text it reports.
std::string JsonForMessage(const nlohmann::json& aValue) {
    return aValue.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// The reverse of AppendPointerSegment: "/a~1b/0" gives "a/b" and "0", an empty pointer gives no
// segments and so means the root, and "/" gives one empty name. The first character is skipped
// unread, so a pointer has to begin with a slash.
std::vector<std::string> PointerSegments(const std::string& aPointer) {
    std::vector<std::string> segments;
    std::size_t at = 0;
    while (at < aPointer.size()) {
        std::size_t next = aPointer.find('/', at + 1);
        std::string raw = aPointer.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        std::string segment;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Both escapes are decoded in one pass, so "~01" gives "~1" and not a slash. A tilde
            // before anything else stays as it stands.
            if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
                segment += raw[i + 1] == '0' ? '~' : '/';
                ++i;
            } else {
                segment += raw[i];
            }
        }
        segments.push_back(std::move(segment));
        at = next == std::string::npos ? aPointer.size() : next;
    }
    return segments;
}

// A type of its own, so that the handlers in Parse and Locate catch syntax faults alone and let
// others, such as a lack of memory, pass.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One pass over the text. Building, it makes the values through aBuild; locating (the text is
// known to be valid, with a builder that makes nothing), it only follows the pointer's segments
// and records where the deepest one starts.
template <class Build> class JsonParser {
public:
    using Value = typename Build::Value;

    // Text and builder are held by reference and must outlive the parser. The line start moves
    // past the byte order mark too, so that the first character after it is column 1.
    JsonParser(const std::string& aText, Build& aBuild) : _text(aText), _build(aBuild) {
        if (_text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
            _at = kByteOrderMark.size();
            _lineStart = _at;
        }
    }

    Value ParseDocument() {
        SkipSpace();
        // The root lies on the way to every pointer, hence on target from the start.
        Value root = ParseValue(1, true);
        SkipSpace();
        if (_at < _text.size()) {
            FailExpected("end of file after the top-level value");
        }
        return root;
    }

    // Gives the start of the value, not of its name. A pointer that leads nowhere gives the
    // deepest part that exists: "/a/7" in an array "a" of three elements gives the place of "a"
    // itself.
    JsonTree::Position Locate(const std::string& aPointer) {
        _target = PointerSegments(aPointer);
        try {
            ParseDocument();
        } catch (const Failure&) {
            // Only valid texts are located; a failure here leaves the nearest position found.
        }
        return _found;
    }

private:
    using Position = JsonTree::Position;

    [[noreturn]] void FailAt(Position aWhere, const std::string& aMessage) const {
        throw Failure("line " + std::to_string(aWhere.Line) + ", column " +
                      std::to_string(aWhere.Column) + ": " + aMessage);
    }
    [[noreturn]] void FailExpected(const std::string& aExpected) const {
        FailAt(Here(), "expected " + aExpected);
    }

    // Both count from 1. Columns count bytes, so a two-byte UTF-8 character earlier in the line
    // moves the column on by two.
    Position Here() const { return {_line, static_cast<int>(_at - _lineStart) + 1}; }
    // The '\0' at the end matches no token, so that most callers need no test for the end: their
    // "expected" failure covers it.
    char Peek() const { return _at < _text.size() ? _text[_at] : '\0'; }
    bool IsDigit() const { return Peek() >= '0' && Peek() <= '9'; }

    // Every byte that may be a line break has to pass here or be given to NewLine, or later
    // positions drift. The caller makes sure that a byte is left.
    void Advance() {
        if (_text[_at] == '\n') {
            NewLine(_at);
        }
        ++_at;
    }
    // The line break at aAt: the next line starts after it.
    void NewLine(std::size_t aAt) {
        ++_line;
        _lineStart = aAt + 1;
    }

    // Inline for the many places where the next byte starts a token at once.
    void SkipSpace() {
        // The cast keeps bytes from 0x80 up above the blank where char is signed. A slash takes
        // the long way, as it may open a comment.
        if (_at < _text.size() && static_cast<unsigned char>(_text[_at]) > ' ' &&
            _text[_at] != '/') {
            return;
        }
        SkipBlanksAndComments();
    }

    // Columns follow from where the line starts, so that blanks need no counting.
    void SkipBlanksAndComments() {
        const char* text = _text.data();
        const std::size_t size = _text.size();
        while (_at < size) {
            // The blanks, walked in locals that no store of the members can change.
            std::size_t at = _at;
            while (at < size) {
                if (text[at] == ' ') {
                    // Indentation, the commonest run.
                    ++at;
                } else if (text[at] == '\n') {
                    NewLine(at);
                    ++at;
                } else if (text[at] == '\t' || text[at] == '\r') {
                    ++at;
                } else {
                    break;
                }
            }
            _at = at;
            // A slash that opens no comment is left in place, here and below, for the caller to
            // refuse as an unexpected character.
            if (at + 1 >= size || text[at] != '/') {
                return;
            }
            if (text[at + 1] == '/') {
                const std::size_t end = _text.find('\n', at);
                // Stops on the line break, not after it, so that the next round of the loop counts
                // the line.
                _at = end == std::string::npos ? size : end;
            } else if (text[at + 1] == '*') {
                SkipBlockComment();
            } else {
                return;
            }
        }
    }

    void SkipBlockComment() {
        Position opening = Here();
        Advance();
        Advance();
        while (_at + 1 < _text.size() && !(_text[_at] == '*' && _text[_at + 1] == '/')) {
            Advance();
        }
        if (_at + 1 >= _text.size()) {
            FailAt(opening, "the comment opened here is not closed with \"*/\"");
        }
        Advance();
        Advance();
    }

    void Expect(char aChar, const char* aWhat) {
        if (Peek() != aChar) {
            FailExpected(aWhat);
        }
        Advance();
    }

    // aDepth counts the containers around the value, the value itself included.
    Value ParseValue(int aDepth, bool aIsOnTarget) {
        // Recorded before the value is read: a child on the target then overwrites it with its
        // own, deeper place, and without such a child this one stands.
        if (aIsOnTarget) {
            _found = Here();
        }
        char c = Peek();
        // Containers are read by recursion, so this bound also limits the stack. Only containers
        // are tested: a scalar inside the deepest one allowed still passes.
        if ((c == '{' || c == '[') && aDepth > JsonTree::MAX_DEPTH) {
            FailAt(Here(), "nested too deeply (at most " + std::to_string(JsonTree::MAX_DEPTH) +
                               " levels)");
        }
        if (c == '{') {
            return ParseObject(aDepth, aIsOnTarget);
        }
        if (c == '[') {
            return ParseArray(aDepth, aIsOnTarget);
        }
        if (c == '"') {
            auto [text, isInText] = ParseString();
            // The view may lie in the reused buffer, so a builder has to copy it now, before
            // another string is read.
            return _build.String(text, isInText);
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return ParseNumber();
        }
        for (const char* word : {"true", "false", "null"}) {
            // Only the word's own length is compared: in "truex" the value is taken as true and
            // the caller then fails on the "x".
            if (_text.compare(_at, std::char_traits<char>::length(word), word) == 0) {
                for (std::size_t i = 0; word[i]; ++i) {
                    Advance();
                }
                return word[0] == 'n' ? _build.Null() : _build.Boolean(word[0] == 't');
            }
        }
        FailExpected("a value (object, array, string, number, true, false or null)");
    }

    // The children of a container at depth 1 are matched with segment 0, and so on down. While
    // building, _target is empty and no child is on target.
    bool ChildIsOnTarget(bool aIsOnTarget, int aDepth, std::string_view aSegment) const {
        auto index = static_cast<std::size_t>(aDepth - 1);
        return aIsOnTarget && index < _target.size() && _target[index] == aSegment;
    }

    Value ParseObject(int aDepth, bool aIsOnTarget) {
        Advance();
        auto object = _build.StartObject();
        SkipSpace();
        while (Peek() != '}') {
            if (Peek() != '"') {
                FailExpected("a member name in double quotes or \"}\"");
            }
            Position keyAt = Here();
            // The key may be a view into the buffer that strings inside the value will overwrite;
            // each use of it therefore comes before ParseValue.
            auto [key, isInText] = ParseString();
            bool isOnTarget = ChildIsOnTarget(aIsOnTarget, aDepth, key);
            // The name is taken before the value is read, so that a repeated name is reported
            // ahead of any fault inside the value.
            if (!_build.AddKey(object, key, isInText)) {
                FailAt(keyAt, "expected a member name not used before in this object (" +
                                  JsonForMessage(nlohmann::json(std::string(key))) + " repeats)");
            }
            SkipSpace();
            Expect(':', "\":\" after the member name");
            SkipSpace();
            _build.AddMember(object, ParseValue(aDepth + 1, isOnTarget));
            SkipSpace();
            // After a comma the loop tests for the closing brace again, so {"a": 1,} is accepted,
            // while {"a": 1 "b": 2} fails below.
            if (Peek() == ',') {
                Advance();
                SkipSpace();
            } else if (Peek() != '}') {
                FailExpected("\",\" or \"}\"");
            }
        }
        Advance();
        return _build.EndObject(object);
    }

    Value ParseArray(int aDepth, bool aIsOnTarget) {
        Advance();
        auto array = _build.StartArray();
        SkipSpace();
        for (std::size_t index = 0; Peek() != ']'; ++index) {
            // Testing aIsOnTarget first spares arrays off the path a string for each index.
            // Indexes are compared as text, so a segment "01" matches no element.
            bool childIsOnTarget =
                aIsOnTarget && ChildIsOnTarget(aIsOnTarget, aDepth, std::to_string(index));
            _build.AddElement(array, ParseValue(aDepth + 1, childIsOnTarget));
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                SkipSpace();
            } else if (Peek() != ']') {
                FailExpected("\",\" or \"]\"");
            }
        }
        Advance();
        return _build.EndArray(array);
    }

    // Takes exactly four digits, the highest first: "00e9" grows through 0, 0 and 0xE to 0xE9.
    unsigned ParseHex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = Peek();
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                FailExpected("four hexadecimal digits after \\u");
            }
            Advance();
        }
        return value;
    }

    // Encodes one code point in one to four bytes: 0x20AC becomes E2 82 AC. ParseUnicodeEscape has
    // paired or refused surrogates by now, so none arrives here.
    static void AppendUtf8(std::string& aOut, unsigned aCode) {
        if (aCode < 0x80) {
            aOut += static_cast<char>(aCode);
        } else if (aCode < 0x800) {
            aOut += static_cast<char>(0xC0 | (aCode >> 6));
            aOut += static_cast<char>(0x80 | (aCode & 0x3F));
        } else if (aCode < 0x10000) {
            aOut += static_cast<char>(0xE0 | (aCode >> 12));
            aOut += static_cast<char>(0x80 | ((aCode >> 6) & 0x3F));
            aOut += static_cast<char>(0x80 | (aCode & 0x3F));
        } else {
            aOut += static_cast<char>(0xF0 | (aCode >> 18));
            aOut += static_cast<char>(0x80 | ((aCode >> 12) & 0x3F));
            aOut += static_cast<char>(0x80 | ((aCode >> 6) & 0x3F));
            aOut += static_cast<char>(0x80 | (aCode & 0x3F));
        }
    }

    // The length of the well-formed UTF-8 sequence at _at (shortest form, no surrogates, at
    // most U+10FFFF), or 0.
    std::size_t Utf8SequenceLength() const {
        // Past the end this yields 0, which is no continuation byte, so a sequence cut off by the
        // end of the text fails without further bounds tests.
        auto byte = [&](std::size_t aOffset) {
            return _at + aOffset < _text.size() ? static_cast<unsigned char>(_text[_at + aOffset])
                                                : 0u;
        };
        auto isContinuation = [&](std::size_t aOffset) { return (byte(aOffset) & 0xC0) == 0x80; };
        unsigned lead = byte(0);
        if (lead < 0x80) {
            return 1;
        }
        // C0 and C1 are left out, as they could only begin overlong forms. They fall to the final
        // 0, like a continuation byte without a lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            return isContinuation(1) ? 2 : 0;
        }
        if (lead >= 0xE0 && lead <= 0xEF) {
            unsigned second = byte(1);
            // After E0, a second byte below A0 would be an overlong form of a code under U+0800;
            // after ED, one from A0 up would encode a surrogate.
            bool ok = isContinuation(1) && isContinuation(2) && !(lead == 0xE0 && second < 0xA0) &&
                      !(lead == 0xED && second >= 0xA0);
            return ok ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            unsigned second = byte(1);
            // After F0, a second byte below 90 would be overlong; after F4, one from 90 up would
            // pass U+10FFFF.
            bool ok = isContinuation(1) && isContinuation(2) && isContinuation(3) &&
                      !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
            return ok ? 4 : 0;
        }
        return 0;
    }

    unsigned ParseUnicodeEscape(Position aEscapeAt) {
        unsigned code = ParseHex4();
        if (code >= 0xDC00 && code < 0xE000) {
            FailAt(aEscapeAt, "a low surrogate \\u escape without a high surrogate before it");
        }
        if (code < 0xD800 || code >= 0xDC00) {
            return code;
        }
        if (Peek() != '\\' || _at + 1 >= _text.size() || _text[_at + 1] != 'u') {
            FailAt(aEscapeAt, "a high surrogate \\u escape without a low surrogate after it");
        }
        Advance();
        Advance();
        unsigned low = ParseHex4();
        if (low < 0xDC00 || low >= 0xE000) {
            FailAt(aEscapeAt, "a high surrogate \\u escape without a low surrogate after it");
        }
        return 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }

    void ParseEscape(std::string& aValue) {
        Position escapeAt = Here();
        Advance();
        char escape = Peek();
        // At the end of the text there is nothing to pass; escape is then '\0' and ends in the
        // default branch.
        if (_at < _text.size()) {
            Advance();
        }
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            aValue += escape;
            break;
        case 'b':
            aValue += '\b';
            break;
        case 'f':
            aValue += '\f';
            break;
        case 'n':
            aValue += '\n';
            break;
        case 'r':
            aValue += '\r';
            break;
        case 't':
            aValue += '\t';
            break;
        case 'u':
            AppendUtf8(aValue, ParseUnicodeEscape(escapeAt));
            break;
        default:
            FailAt(escapeAt, "expected a valid escape (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)");
        }
    }

    // By byte: printable ASCII other than the quote and the backslash, which a string takes as
    // it stands. A table, as every byte of every string is looked up.
    static constexpr std::array<bool, 256> kIsPlainStringByte = [] {
        std::array<bool, 256> plain{};
        // Bytes from 0x80 stay false, which sends them to the UTF-8 check, and control characters
        // below 0x20 stay false to be refused. 0x7F counts as plain.
        for (std::size_t byte = 0x20; byte < 0x80; ++byte) {
            plain[byte] = byte != '"' && byte != '\\';
        }
        return plain;
    }();

    // The string's text and whether it is a view into the parsed text: it is unless an escape
    // needed decoding, then it is decoded into a buffer that the next string reuses.
    std::pair<std::string_view, bool> ParseString() {
        Advance();
        const std::size_t start = _at;
        bool isDecoded = false;
        while (true) {
            // Tested ahead of the control characters, so that a line break is reported as a
            // missing quote, on the line where the string was left open.
            if (_at >= _text.size() || Peek() == '\n') {
                FailExpected("a closing double quote");
            }
            char c = Peek();
            if (c == '"') {
                std::string_view value = isDecoded
                                             ? std::string_view(_decoded)
                                             : std::string_view(_text).substr(start, _at - start);
                Advance();
                return {value, !isDecoded};
            }
            if (c == '\\') {
                if (!isDecoded) {
                    // At the first escape the text so far moves to the buffer, replacing the
                    // previous string; from here on each run has to be appended as well. For
                    // ab\ncd the buffer holds "ab", then gains the line break, then "cd".
                    _decoded.assign(_text, start, _at - start);
                    isDecoded = true;
                }
                ParseEscape(_decoded);
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                FailExpected("no raw control character in a string (write it as an escape)");
            }
            // A run of plain ASCII, taken at once; it holds no line break.
            const char* text = _text.data();
            const std::size_t size = _text.size();
            std::size_t end = _at;
            while (end < size && kIsPlainStringByte[static_cast<unsigned char>(text[end])]) {
                ++end;
            }
            if (end > _at) {
                if (isDecoded) {
                    _decoded.append(_text, _at, end - _at);
                }
                _at = end;
                continue;
            }
            // Only bytes from 0x80 up get this far, so the length is 2 to 4, or 0 for a malformed
            // sequence.
            std::size_t length = Utf8SequenceLength();
            if (length == 0) {
                FailExpected("valid UTF-8 text in the string");
            }
            if (isDecoded) {
                _decoded.append(_text, _at, length);
            }
            for (std::size_t i = 0; i < length; ++i) {
                Advance();
            }
        }
    }

    void ParseDigits(const char* aAfter) {
        if (!IsDigit()) {
            FailExpected(std::string("a digit ") + aAfter);
        }
        // Digits hold no line break, so _at may move without Advance.
        while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9') {
            ++_at;
        }
    }

    // The JSON grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    Value ParseNumber() {
        Position start = Here();
        std::size_t first = _at;
        if (Peek() == '-') {
            Advance();
        }
        // A leading zero has to be the whole integer part: 0.5 and -0 pass, 05 does not.
        if (Peek() == '0') {
            Advance();
            if (IsDigit()) {
                FailAt(start, "expected a number without leading zeros");
            }
        } else {
            ParseDigits("in the number");
        }
        bool isIntegral = true;
        if (Peek() == '.') {
            isIntegral = false;
            Advance();
            ParseDigits("after the decimal point");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isIntegral = false;
            Advance();
            if (Peek() == '+' || Peek() == '-') {
                Advance();
            }
            ParseDigits("in the exponent");
        }
        const char* begin = _text.data() + first;
        const char* end = _text.data() + _at;
        // Negative integers are read as signed and the others as unsigned, so the range runs from
        // -2^63 to 2^64 - 1. One beyond it is refused below rather than rounded to a double. With
        // a point or an exponent, as in 1.0 or 1e3, the value is a Float even when it is whole.
        if (isIntegral && *begin == '-') {
            std::int64_t value = 0;
            if (std::from_chars(begin, end, value).ec == std::errc()) {
                return _build.Integer(value);
            }
        } else if (isIntegral) {
            std::uint64_t value = 0;
            if (std::from_chars(begin, end, value).ec == std::errc()) {
                return _build.Unsigned(value);
            }
        }
        if (isIntegral) {
            FailAt(start,
                   "expected an integer that fits in 64 bits, found " + std::string(begin, end));
        }
        const std::optional<double> value =
            ReadDecimal(std::string_view(begin, static_cast<std::size_t>(end - begin)));
        // Only a number too large, such as 1e999, comes back empty; one too small has become zero.
        if (!value) {
            FailAt(start, "expected a number within the range of a double, found " +
                              std::string(begin, end));
        }
        return _build.Float(*value);
    }

    const std::string& _text;
    Build& _build;
    std::size_t _at = 0;
    int _line = 1;
    std::size_t _lineStart = 0; // where the line of _at starts
    // The last string that held an escape; a view of it is good only until the next such string.
    std::string _decoded;
    std::vector<std::string> _target;
    Position _found;
};

// Makes nothing: for walking a text already known to be valid.
struct LocateBuild {
    struct Value {};

    Value Null() { return {}; }
    Value Boolean(bool) { return {}; }
    Value Integer(std::int64_t) { return {}; }
    Value Unsigned(std::uint64_t) { return {}; }
    Value Float(double) { return {}; }
    Value String(std::string_view, bool) { return {}; }
    Value StartObject() { return {}; }
    // Repeated names need no test here, as the pass that built the tree has refused them.
    bool AddKey(Value&, std::string_view, bool) { return true; }
    void AddMember(Value&, Value&&) {}
    Value EndObject(Value&) { return {}; }
    Value StartArray() { return {}; }
    void AddElement(Value&, Value&&) {}
    Value EndArray(Value&) { return {}; }
};

// Up to this many members a repeated name is found by a look at the ones before; beyond it, by
// a set of the names, so that a huge object costs no square of its size.
constexpr std::size_t kMembersSearchedInOrder = 16;

// The scene and the catalogue are read at every start: one open, one status and the reads.
bool ReadJsonText(const std::filesystem::path& aFile, std::string& aText, std::string& aError) {
    switch (ReadWholeFile(aFile, aText)) {
    case FileRead::READ:
        break;
    case FileRead::NOT_OPENED: {
        // The forms with an error code do not throw, so a path that cannot be examined still ends
        // in a message.
        std::error_code error;
        aError = std::filesystem::is_directory(aFile, error) ? "the file is a directory"
                 : std::filesystem::exists(aFile, error)
                     ? "cannot open the file"
                     : "cannot open the file (it does not exist)";
        return false;
    }
    case FileRead::DIRECTORY:
        aError = "the file is a directory";
        return false;
    case FileRead::READ_FAILED:
        aError = "cannot read the file";
        return false;
    case FileRead::TOO_LARGE:
        aError = "the file holds more than " + std::to_string(kMostInputBytes >> 20) +
                 " MiB, more than any input of ours";
        return false;
    }
    // A file of blanks or comments alone passes here and fails in the parser, which expects a
    // value.
    if (aText.empty() || aText == kByteOrderMark) {
        aError = "the file is empty";
        return false;
    }
    return true;
}

// Pretty-printed scene texts hold about one value per 20 bytes: room for one per 16 lets the
// nodes of such a text fill one block, without the copies and fresh pages of growing.
constexpr std::size_t kTextBytesPerValue = 16;

} // namespace

// Builds a JsonTree: a container's values wait in Pending until it closes, then move to the
// tree's nodes side by side (an object's sorted by name), so that nested containers, closed
// first, never split them.
struct JsonTreeBuild {
    using Value = JsonValue;
    struct ObjectState {
        std::size_t Start;
        // Null until the object outgrows the search in order. The views point to the tree's text
        // or its decoded buffer, which stay put, and not into Pending, whose elements move when it
        // grows.
        std::unique_ptr<std::unordered_set<std::string_view>> Names;
    };
    struct ArrayState {
        std::size_t Start;
    };

    JsonTree& Tree;
    // A stack shared by all open containers: each one's values begin at its Start, and a nested
    // container's lie above those of its parent until it closes.
    std::vector<JsonValue> Pending;

    static Value Scalar(JsonValue::Kind aKind) {
        JsonValue value;
        value._kind = aKind;
        return value;
    }
    Value Null() { return Scalar(JsonValue::Kind::NUL); }
    Value Boolean(bool aValue) {
        JsonValue value = Scalar(JsonValue::Kind::BOOLEAN);
        value._boolean = aValue;
        return value;
    }
    Value Integer(std::int64_t aValue) {
        JsonValue value = Scalar(JsonValue::Kind::INTEGER);
        value._integer = aValue;
        return value;
    }
    Value Unsigned(std::uint64_t aValue) {
        JsonValue value = Scalar(JsonValue::Kind::UNSIGNED);
        value._unsigned = aValue;
        return value;
    }
    Value Float(double aValue) {
        JsonValue value = Scalar(JsonValue::Kind::FLOAT);
        value._float = aValue;
        return value;
    }
    Value String(std::string_view aText, bool aIsInText) {
        JsonValue value = Scalar(JsonValue::Kind::STRING);
        value._chars = Keep(aText, aIsInText);
        value._size = static_cast<std::uint32_t>(aText.size());
        return value;
    }

    // A decoded string never outgrows its escaped text, and the buffer holds as many bytes as
    // the text: appending never moves what it holds.
    const char* Keep(std::string_view aText, bool aIsInText) {
        if (aIsInText) {
            return aText.data();
        }
        std::size_t at = Tree._decoded.size();
        Tree._decoded.insert(Tree._decoded.end(), aText.begin(), aText.end());
        return Tree._decoded.data() + at;
    }

    ObjectState StartObject() { return {Pending.size(), nullptr}; }
    bool AddKey(ObjectState& aObject, std::string_view aKey, bool aIsInText) {
        if (aObject.Names) {
            if (aObject.Names->contains(aKey)) {
                return false;
            }
        } else {
            for (std::size_t i = aObject.Start; i < Pending.size(); ++i) {
                if (Pending[i].Key() == aKey) {
                    return false;
                }
            }
        }
        // A placeholder with the name alone. It is on top of Pending again when AddMember comes,
        // as containers inside the value take away all they pushed.
        JsonValue member;
        member._key = Keep(aKey, aIsInText);
        member._keySize = static_cast<std::uint32_t>(aKey.size());
        Pending.push_back(member);
        if (aObject.Names) {
            // Also reached right after the set exists, never for the member that caused it: the
            // 17th member builds the set from all 17, itself included.
            aObject.Names->insert(Pending.back().Key());
        } else if (Pending.size() - aObject.Start > kMembersSearchedInOrder) {
            aObject.Names = std::make_unique<std::unordered_set<std::string_view>>();
            for (std::size_t i = aObject.Start; i < Pending.size(); ++i) {
                aObject.Names->insert(Pending[i].Key());
            }
        }
        return true;
    }
    void AddMember(ObjectState&, Value&& aValue) {
        JsonValue& member = Pending.back();
        // The assignment overwrites the whole element, name included, so the name is saved and put
        // back.
        const char* key = member._key;
        std::uint32_t keySize = member._keySize;
        member = aValue;
        member._key = key;
        member._keySize = keySize;
    }
    Value EndObject(ObjectState& aObject) {
        // Find searches by halves and relies on this order. Names are unique, so the unstable sort
        // leaves no doubt; the order in the file is lost. Moving a nested container here is
        // harmless, as it refers to its children by index.
        std::sort(Pending.begin() + static_cast<std::ptrdiff_t>(aObject.Start), Pending.end(),
                  [](const JsonValue& aLeft, const JsonValue& aRight) {
                      return aLeft.Key() < aRight.Key();
                  });
        return Close(JsonValue::Kind::OBJECT, aObject.Start);
    }

    ArrayState StartArray() { return {Pending.size()}; }
    void AddElement(ArrayState&, Value&& aValue) { Pending.push_back(aValue); }
    Value EndArray(ArrayState& aArray) { return Close(JsonValue::Kind::ARRAY, aArray.Start); }

    // For [1, [2, 3]] the inner array closes first: 2 and 3 become nodes 0 and 1, and the inner
    // array takes their place in Pending. The outer one then moves 1 and the inner array to nodes
    // 2 and 3, and Parse adds the root as node 4.
    Value Close(JsonValue::Kind aKind, std::size_t aStart) {
        JsonValue container = Scalar(aKind);
        // An index, not a pointer, as the nodes may still move when they outgrow the room
        // reserved.
        container._first = Tree._nodes.size();
        container._size = static_cast<std::uint32_t>(Pending.size() - aStart);
        Tree._nodes.insert(Tree._nodes.end(), Pending.begin() + static_cast<std::ptrdiff_t>(aStart),
                           Pending.end());
        Pending.resize(aStart);
        return container;
    }
};

std::shared_ptr<const JsonTree> JsonTree::Parse(std::string aText, std::string& aError) {
    std::shared_ptr<JsonTree> tree(new JsonTree());
    // The text moves into the tree before parsing, as values will point into it.
    tree->_text = std::move(aText);
    tree->_decoded.reserve(tree->_text.size());
    tree->_nodes.reserve(tree->_text.size() / kTextBytesPerValue + 1);
    try {
        JsonTreeBuild build{*tree, {}};
        JsonValue root = JsonParser<JsonTreeBuild>(tree->_text, build).ParseDocument();
        tree->_nodes.push_back(root);
    } catch (const Failure& failure) {
        aError = failure.what();
        return nullptr;
    }
    // The nodes have stopped growing, so indexes can become pointers. An empty container gets one
    // too, but its size of 0 keeps it from being read through.
    for (JsonValue& node : tree->_nodes) {
        if (node.IsArray() || node.IsObject()) {
            std::size_t first = node._first;
            node._children = tree->_nodes.data() + first;
        }
    }
    return tree;
}

std::shared_ptr<const JsonTree> JsonTree::ParseFile(const std::filesystem::path& aFile,
                                                    std::string& aError) {
    std::string text;
    if (!ReadJsonText(aFile, text, aError)) {
        return nullptr;
    }
    return Parse(std::move(text), aError);
}

// Each call walks the whole text from the start, so its cost grows with the text and not with the
// pointer.
JsonTree::Position JsonTree::PositionOf(const std::string& aPointer) const {
    LocateBuild build;
    return JsonParser<LocateBuild>(_text, build).Locate(aPointer);
}

std::string JsonTree::Locate(const std::string& aPointer) const {
    const Position at = PositionOf(aPointer);
    return aPointer + " (line " + std::to_string(at.Line) + ", column " +
           std::to_string(at.Column) + ")";
}

const char* JsonValue::KindName() const {
    switch (_kind) {
    case Kind::NUL:
        return "null";
    case Kind::BOOLEAN:
        return "boolean";
    case Kind::INTEGER:
    case Kind::UNSIGNED:
    case Kind::FLOAT:
        return "number";
    case Kind::STRING:
        return "string";
    case Kind::ARRAY:
        return "array";
    // Left to the line after the switch, so that every path ends in a return.
    case Kind::OBJECT:
        break;
    }
    return "object";
}

// Null both for a value that is no object and for an absent name. The result points at a node of
// the tree and is good only as long as the tree lives.
const JsonValue* JsonValue::Find(std::string_view aKey) const {
    if (!IsObject()) {
        return nullptr;
    }
    auto members = Children();
    auto found = std::lower_bound(
        members.begin(), members.end(), aKey,
        [](const JsonValue& aMember, std::string_view aName) { return aMember.Key() < aName; });
    // The search gives the first name not below aKey, which may be another: "b" among "a" and "c"
    // lands on "c".
    return found != members.end() && found->Key() == aKey ? &*found : nullptr;
}

// A deep copy that no longer needs the tree. The recursion goes no deeper than the parser let the
// text nest.
nlohmann::json JsonValue::ToJson() const {
    switch (_kind) {
    case Kind::NUL:
        return nullptr;
    case Kind::BOOLEAN:
        return _boolean;
    case Kind::INTEGER:
        return _integer;
    case Kind::UNSIGNED:
        return _unsigned;
    case Kind::FLOAT:
        return _float;
    case Kind::STRING:
        return std::string(String());
    case Kind::ARRAY: {
        nlohmann::json array = nlohmann::json::array();
        for (const JsonValue& element : Children()) {
            array.push_back(element.ToJson());
        }
        return array;
    }
    case Kind::OBJECT:
        break;
    }
    nlohmann::json object = nlohmann::json::object();
    for (const JsonValue& member : Children()) {
        object.emplace(std::string(member.Key()), member.ToJson());
    }
    return object;
}

std::string JsonForMessage(const JsonValue& aValue) {
    return JsonForMessage(aValue.ToJson());
}

} // namespace Engine
