/*
 * Parses JSON text, also allowing comments and trailing commas, and reports faults by line and
 * column. ParseFile reads a whole file and hands it to Parse, which runs a recursive-descent
 * JsonParser and turns its Failure exception into the caller's error string. The document keeps a
 * copy of the text beside the values, because the values carry no positions. When a position is
 * wanted, PositionOf runs a new parser over that text, following a JSON pointer instead of filling
 * containers.
 */
#include "engine/JsonDocument.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace Engine {

// Escapes a key for use between the slashes of a JSON pointer: "a/b~c" becomes "a~1b~0c".
// PointerSegments undoes this.
std::string JsonPointerSegment(const std::string& aKey) {
    if (aKey.find_first_of("~/") == std::string::npos) {
        return aKey;
    }
    std::string escaped;
    for (char c : aKey) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string JsonForMessage(const nlohmann::json& aValue) {
    // Indent -1 keeps the output on one line. The replace handler matters because dump otherwise
    // throws on invalid UTF-8, which would lose the message being built.
    return aValue.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// Splits a pointer at its slashes and decodes each segment: "/a~1b/0" gives "a/b" and "0". The
// empty pointer gives no segments and so means the root, while "/" gives one empty segment, the
// member with an empty name. The first character is taken to be the slash and is skipped unread.
std::vector<std::string> PointerSegments(const std::string& aPointer) {
    std::vector<std::string> segments;
    std::size_t at = 0;
    while (at < aPointer.size()) {
        std::size_t next = aPointer.find('/', at + 1);
        std::string raw = aPointer.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        std::string segment;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Both escapes are decoded in one left-to-right pass, so "~01" becomes "~1"; replacing
            // them one after the other could turn it into "/". A tilde not followed by 0 or 1 is
            // kept as it is.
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

// One pass over the text. Building, it makes the values; locating (the text is known to be
// valid), it only follows the pointer's segments and records where the deepest one starts.
class JsonParser {
public:
    // Carries a fault out of any depth of recursion; Parse and Locate catch it, so it does not
    // leave this source file.
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit JsonParser(const std::string& aText) : _text(aText) {
        if (_text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
            _at = kByteOrderMark.size();
        }
    }

    nlohmann::json ParseDocument() {
        SkipSpace();
        nlohmann::json root = ParseValue(1, true);
        SkipSpace();
        // Without this check, text such as "{} x" would be accepted and its tail ignored.
        if (_at < _text.size()) {
            FailExpected("end of file after the top-level value");
        }
        return root;
    }

    // Walks the whole text once more, so the cost grows with the document, not with the pointer.
    // It needs a newly made parser, since the reading position is not rewound. If the pointer
    // names something that does not exist, the result is the position of the deepest value that
    // matched: for "/a/b" where "a" has no member "b", the value of "a".
    JsonDocument::Position Locate(const std::string& aPointer) {
        _isLocating = true;
        _target = PointerSegments(aPointer);
        try {
            ParseDocument();
        } catch (const Failure&) {
            // Only valid texts are located; a failure here leaves the nearest position found.
        }
        return _found;
    }

private:
    using Position = JsonDocument::Position;

    [[noreturn]] void FailAt(Position aWhere, const std::string& aMessage) const {
        throw Failure("line " + std::to_string(aWhere.Line) + ", column " +
                      std::to_string(aWhere.Column) + ": " + aMessage);
    }
    [[noreturn]] void FailExpected(const std::string& aExpected) const {
        FailAt(Here(), "expected " + aExpected);
    }

    Position Here() const { return {_line, _column}; }
    // Gives '\0' at the end of the text, which matches no character of the grammar, so most
    // callers fail with their usual "expected" message without a separate end test.
    char Peek() const { return _at < _text.size() ? _text[_at] : '\0'; }
    bool IsDigit() const { return Peek() >= '0' && Peek() <= '9'; }

    // Needs _at to be inside the text. Columns count bytes, so a two-byte character moves the
    // column by two.
    void Advance() {
        if (_text[_at] == '\n') {
            ++_line;
            _column = 1;
        } else {
            ++_column;
        }
        ++_at;
    }

    void SkipSpace() {
        while (_at < _text.size()) {
            char c = _text[_at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                Advance();
            } else if (c == '/' && _at + 1 < _text.size() && _text[_at + 1] == '/') {
                // Stops before the line break, which the outer loop then consumes as ordinary
                // space.
                while (_at < _text.size() && _text[_at] != '\n') {
                    Advance();
                }
            } else if (c == '/' && _at + 1 < _text.size() && _text[_at + 1] == '*') {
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
        // The fault is reported at the opening, since the end of the file would say nothing about
        // which comment was left open.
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
    nlohmann::json ParseValue(int aDepth, bool aIsOnTarget) {
        // Overwritten at each matching level on the way down, so the last write is the deepest
        // match. The position is that of the value, not of its member name.
        if (aIsOnTarget) {
            _found = Here();
        }
        char c = Peek();
        // Bounds the recursion, and so the stack used by hostile or broken input. The root is at
        // depth 1; a container at MAX_DEPTH is still accepted, and so is a plain value inside it,
        // as only containers are tested.
        if ((c == '{' || c == '[') && aDepth > JsonDocument::MAX_DEPTH) {
            FailAt(Here(), "nested too deeply (at most " + std::to_string(JsonDocument::MAX_DEPTH) +
                               " levels)");
        }
        if (c == '{') {
            return ParseObject(aDepth, aIsOnTarget);
        }
        if (c == '[') {
            return ParseArray(aDepth, aIsOnTarget);
        }
        if (c == '"') {
            return ParseString();
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return ParseNumber();
        }
        for (const char* word : {"true", "false", "null"}) {
            // Only the word itself is compared: for "truex" the value true is read, and the caller
            // then fails at the "x".
            if (_text.compare(_at, std::char_traits<char>::length(word), word) == 0) {
                for (std::size_t i = 0; word[i]; ++i) {
                    Advance();
                }
                return word[0] == 't'   ? nlohmann::json(true)
                       : word[0] == 'f' ? nlohmann::json(false)
                                        : nlohmann::json();
            }
        }
        FailExpected("a value (object, array, string, number, true, false or null)");
    }

    // A container at depth d is matched against segment d - 1. For "/a/0/b", the root object
    // (depth 1) looks for "a", the array in it (depth 2) for "0" and the object in that (depth 3)
    // for "b". A container off the path has no children on it.
    bool ChildIsOnTarget(bool aIsOnTarget, int aDepth, const std::string& aSegment) const {
        auto index = static_cast<std::size_t>(aDepth - 1);
        return aIsOnTarget && index < _target.size() && _target[index] == aSegment;
    }

    nlohmann::json ParseObject(int aDepth, bool aIsOnTarget) {
        Advance();
        nlohmann::json object = nlohmann::json::object();
        auto& members = object.get_ref<nlohmann::json::object_t&>();
        SkipSpace();
        // The test comes round again after a comma, so a trailing comma before "}" is accepted,
        // while "{,}" fails for want of a member name.
        while (Peek() != '}') {
            if (Peek() != '"') {
                FailExpected("a member name in double quotes or \"}\"");
            }
            Position keyAt = Here();
            std::string key = ParseString();
            // Must come before the emplace below, which moves the key away.
            bool isOnTarget = ChildIsOnTarget(aIsOnTarget, aDepth, key);
            // The member's place is taken before its value is read, so that a repeated name
            // is reported ahead of any fault inside the value, with one search of the map.
            nlohmann::json* slot = nullptr;
            if (!_isLocating) {
                auto [member, isNew] = members.emplace(std::move(key), nullptr);
                if (!isNew) {
                    FailAt(keyAt, "expected a member name not used before in this object (" +
                                      JsonForMessage(member->first) + " repeats)");
                }
                // The pointer stays good while the value is read: the map is node-based, and
                // nested objects fill maps of their own.
                slot = &member->second;
            }
            SkipSpace();
            Expect(':', "\":\" after the member name");
            SkipSpace();
            nlohmann::json value = ParseValue(aDepth + 1, isOnTarget);
            if (slot) {
                *slot = std::move(value);
            }
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                SkipSpace();
            } else if (Peek() != '}') {
                FailExpected("\",\" or \"}\"");
            }
        }
        Advance();
        return object;
    }

    nlohmann::json ParseArray(int aDepth, bool aIsOnTarget) {
        Advance();
        nlohmann::json array = nlohmann::json::array();
        SkipSpace();
        // As with objects, "[1,]" is accepted with one element, while "[,]" fails in ParseValue.
        for (std::size_t index = 0; Peek() != ']'; ++index) {
            bool childIsOnTarget =
                aIsOnTarget && ChildIsOnTarget(aIsOnTarget, aDepth, std::to_string(index));
            nlohmann::json value = ParseValue(aDepth + 1, childIsOnTarget);
            if (!_isLocating) {
                array.push_back(std::move(value));
            }
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                SkipSpace();
            } else if (Peek() != ']') {
                FailExpected("\",\" or \"]\"");
            }
        }
        Advance();
        return array;
    }

    // Reads exactly four digits, most significant first, shifting four bits for each: "00e9" gives
    // 0xE9. The end of the text fails like any other non-digit.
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

    // Encodes one code point in the shortest form, six bits to each trailing byte. For 0xE9 the
    // two-byte branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. Surrogates are not checked
    // here; ParseUnicodeEscape has already joined or refused them.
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
        // Reads as 0 past the end, which is no continuation byte, so a sequence cut off by the end
        // of the text counts as malformed.
        auto byte = [&](std::size_t aOffset) {
            return _at + aOffset < _text.size() ? static_cast<unsigned char>(_text[_at + aOffset])
                                                : 0u;
        };
        auto isContinuation = [&](std::size_t aOffset) { return (byte(aOffset) & 0xC0) == 0x80; };
        unsigned lead = byte(0);
        if (lead < 0x80) {
            return 1;
        }
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            return isContinuation(1) ? 2 : 0;
        }
        if (lead >= 0xE0 && lead <= 0xEF) {
            unsigned second = byte(1);
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one from
            // 0xA0 up would encode a surrogate.
            bool ok = isContinuation(1) && isContinuation(2) && !(lead == 0xE0 && second < 0xA0) &&
                      !(lead == 0xED && second >= 0xA0);
            return ok ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            unsigned second = byte(1);
            // After 0xF0 a second byte below 0x90 would be an overlong form; after 0xF4 one from
            // 0x90 up would pass U+10FFFF.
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
        // The text may end right after the backslash; the '\0' from Peek then falls to the default
        // case.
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

    static bool IsPlainStringByte(char aByte) {
        const auto byte = static_cast<unsigned char>(aByte);
        return byte >= 0x20 && byte < 0x80 && aByte != '"' && aByte != '\\';
    }

    // Called at the opening quote; returns the decoded text with the reading position just after
    // the closing one. Used for member names as well as values, so both get the same escape and
    // UTF-8 checks.
    std::string ParseString() {
        Advance();
        std::string value;
        while (true) {
            // A string may not span lines, so a missing quote is reported on its own line instead
            // of swallowing the following ones.
            if (_at >= _text.size() || Peek() == '\n') {
                FailExpected("a closing double quote");
            }
            char c = Peek();
            if (c == '"') {
                Advance();
                return value;
            }
            if (c == '\\') {
                ParseEscape(value);
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                FailExpected("no raw control character in a string (write it as an escape)");
            }
            // A run of plain ASCII, appended at once; it holds no line break.
            std::size_t end = _at;
            while (end < _text.size() && IsPlainStringByte(_text[end])) {
                ++end;
            }
            if (end > _at) {
                value.append(_text, _at, end - _at);
                // Moved by hand because the run bypasses Advance; the line number needs no change.
                _column += static_cast<int>(end - _at);
                _at = end;
                continue;
            }
            // Only bytes from 0x80 up get here: quotes, backslashes, control characters and plain
            // ASCII were all dealt with above.
            std::size_t length = Utf8SequenceLength();
            if (length == 0) {
                FailExpected("valid UTF-8 text in the string");
            }
            value.append(_text, _at, length);
            for (std::size_t i = 0; i < length; ++i) {
                Advance();
            }
        }
    }

    void ParseDigits(const char* aAfter) {
        if (!IsDigit()) {
            FailExpected(std::string("a digit ") + aAfter);
        }
        while (IsDigit()) {
            Advance();
        }
    }

    // The JSON grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    nlohmann::json ParseNumber() {
        Position start = Here();
        std::size_t first = _at;
        if (Peek() == '-') {
            Advance();
        }
        if (Peek() == '0') {
            Advance();
            // "0" and "0.5" pass, while "01" and "-01" are refused.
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
        // Scene numbers are short: converted from a copy on the stack, not on the heap.
        const std::size_t length = _at - first;
        // Zero-filled, and used only for lengths up to 63, so the copy always ends in the '\0'
        // that the C conversion functions need.
        std::array<char, 64> shortCopy{};
        std::string longCopy;
        const char* number = shortCopy.data();
        if (length < shortCopy.size()) {
            _text.copy(shortCopy.data(), length, first);
        } else {
            longCopy = _text.substr(first, length);
            number = longCopy.c_str();
        }
        // The conversion functions set errno on overflow but do not clear it on success, so a
        // stale ERANGE would reject a good number.
        errno = 0;
        // Negative integers are stored as signed and the others as unsigned, which gives the full
        // range of both: -9223372036854775808 and 18446744073709551615 are accepted, and one step
        // beyond either is refused.
        if (isIntegral && number[0] == '-') {
            long long value = std::strtoll(number, nullptr, 10);
            if (errno != ERANGE) {
                return value;
            }
        } else if (isIntegral) {
            unsigned long long value = std::strtoull(number, nullptr, 10);
            if (errno != ERANGE) {
                return value;
            }
        }
        // Reached by an integer only when it overflowed. It is refused rather than stored as a
        // double, which would silently lose digits.
        if (isIntegral) {
            FailAt(start, "expected an integer that fits in 64 bits, found " + std::string(number));
        }
        double value = std::strtod(number, nullptr);
        // Only overflow is refused: "1e999" becomes infinity and fails, while a number too small
        // for a double passes as what strtod returns, at or near zero.
        if (!std::isfinite(value)) {
            FailAt(start,
                   "expected a number within the range of a double, found " + std::string(number));
        }
        return value;
    }

    const std::string& _text;
    std::size_t _at = 0;
    int _line = 1;
    int _column = 1;
    bool _isLocating = false;
    std::vector<std::string> _target;
    Position _found;
};

} // namespace

// aError is written only on failure. Exceptions other than Failure, such as running out of memory,
// pass through to the caller.
std::optional<JsonDocument> JsonDocument::Parse(const std::string& aText, std::string& aError) {
    JsonDocument document;
    try {
        document._root = JsonParser(aText).ParseDocument();
    } catch (const JsonParser::Failure& failure) {
        aError = failure.what();
        return std::nullopt;
    }
    document._text = aText;
    return document;
}

std::optional<JsonDocument> JsonDocument::ParseFile(const std::filesystem::path& aFile,
                                                    std::string& aError) {
    std::error_code error;
    // Tested first because on some platforms a directory opens as a stream and fails only when
    // read. The error_code overloads keep file system faults from throwing.
    if (std::filesystem::is_directory(aFile, error)) {
        aError = "the file is a directory";
        return std::nullopt;
    }
    // Binary mode keeps the bytes as stored, so that line ends are not translated before the
    // parser counts columns.
    std::ifstream in(aFile, std::ios::binary);
    if (!in) {
        aError = std::filesystem::exists(aFile, error) ? "cannot open the file"
                                                       : "cannot open the file (it does not exist)";
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        aError = "cannot read the file";
        return std::nullopt;
    }
    // A file holding only a byte order mark counts as empty too. One with only spaces or comments
    // goes on to Parse, which reports that a value is missing.
    if (text.empty() || text == kByteOrderMark) {
        aError = "the file is empty";
        return std::nullopt;
    }
    return Parse(text, aError);
}

JsonDocument::Position JsonDocument::PositionOf(const std::string& aPointer) const {
    return JsonParser(_text).Locate(aPointer);
}

std::string JsonDocument::Locate(const std::string& aPointer) const {
    Position at = PositionOf(aPointer);
    return aPointer + " (line " + std::to_string(at.Line) + ", column " +
           std::to_string(at.Column) + ")";
}

} // namespace Engine
