#include "engine/JsonDocument.h"

#include <cstdlib>
#include <stdexcept>

namespace Engine {

std::string JsonPointerSegment(const std::string& aKey) {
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

class JsonParser {
public:
    JsonParser(const std::string& aText, JsonDocument& aDocument)
        : _text(aText), _document(aDocument) {}

    void ParseDocument() {
        SkipSpace();
        _document._root = ParseValue("");
        SkipSpace();
        if (_at < _text.size()) {
            Fail("end of file after the top-level value");
        }
    }

    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

private:
    [[noreturn]] void Fail(const std::string& aExpected) {
        throw Failure("line " + std::to_string(_line) + ", column " + std::to_string(_column) +
                      ": expected " + aExpected);
    }

    char Peek() const { return _at < _text.size() ? _text[_at] : '\0'; }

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
                while (_at < _text.size() && _text[_at] != '\n') {
                    Advance();
                }
            } else if (c == '/' && _at + 1 < _text.size() && _text[_at + 1] == '*') {
                Advance();
                Advance();
                while (_at + 1 < _text.size() && !(_text[_at] == '*' && _text[_at + 1] == '/')) {
                    Advance();
                }
                if (_at + 1 >= _text.size()) {
                    Fail("\"*/\" to close the comment");
                }
                Advance();
                Advance();
            } else {
                return;
            }
        }
    }

    void Expect(char aChar, const char* aWhat) {
        if (Peek() != aChar) {
            Fail(aWhat);
        }
        Advance();
    }

    nlohmann::json ParseValue(const std::string& aPointer) {
        _document._positions[aPointer] = {_line, _column};
        char c = Peek();
        if (c == '{') {
            return ParseObject(aPointer);
        }
        if (c == '[') {
            return ParseArray(aPointer);
        }
        if (c == '"') {
            return ParseString();
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return ParseNumber();
        }
        for (const char* word : {"true", "false", "null"}) {
            if (_text.compare(_at, std::char_traits<char>::length(word), word) == 0) {
                for (std::size_t i = 0; word[i]; ++i) {
                    Advance();
                }
                return word[0] == 't'   ? nlohmann::json(true)
                       : word[0] == 'f' ? nlohmann::json(false)
                                        : nlohmann::json();
            }
        }
        Fail("a value (object, array, string, number, true, false or null)");
    }

    nlohmann::json ParseObject(const std::string& aPointer) {
        Advance();
        nlohmann::json object = nlohmann::json::object();
        SkipSpace();
        while (Peek() != '}') {
            if (Peek() != '"') {
                Fail("a member name in double quotes or \"}\"");
            }
            std::string key = ParseString();
            if (object.contains(key)) {
                Fail("a member name not used before in this object (\"" + key + "\" repeats)");
            }
            SkipSpace();
            Expect(':', "\":\" after the member name");
            SkipSpace();
            object[key] = ParseValue(aPointer + "/" + JsonPointerSegment(key));
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                SkipSpace();
            } else if (Peek() != '}') {
                Fail("\",\" or \"}\"");
            }
        }
        Advance();
        return object;
    }

    nlohmann::json ParseArray(const std::string& aPointer) {
        Advance();
        nlohmann::json array = nlohmann::json::array();
        SkipSpace();
        while (Peek() != ']') {
            array.push_back(ParseValue(aPointer + "/" + std::to_string(array.size())));
            SkipSpace();
            if (Peek() == ',') {
                Advance();
                SkipSpace();
            } else if (Peek() != ']') {
                Fail("\",\" or \"]\"");
            }
        }
        Advance();
        return array;
    }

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
                Fail("four hexadecimal digits after \\u");
            }
            Advance();
        }
        return value;
    }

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

    std::string ParseString() {
        Advance();
        std::string value;
        while (true) {
            if (_at >= _text.size() || Peek() == '\n') {
                Fail("a closing double quote");
            }
            char c = Peek();
            if (c == '"') {
                Advance();
                return value;
            }
            if (c != '\\') {
                value += c;
                Advance();
                continue;
            }
            Advance();
            char escape = Peek();
            Advance();
            switch (escape) {
            case '"':
                value += '"';
                break;
            case '\\':
                value += '\\';
                break;
            case '/':
                value += '/';
                break;
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case 'u': {
                unsigned code = ParseHex4();
                if (code >= 0xD800 && code < 0xDC00 && Peek() == '\\') {
                    Advance();
                    Expect('u', "a low surrogate \\u escape");
                    unsigned low = ParseHex4();
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(value, code);
                break;
            }
            default:
                Fail("a valid escape (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)");
            }
        }
    }

    nlohmann::json ParseNumber() {
        std::size_t start = _at;
        bool integral = true;
        while (_at < _text.size()) {
            char c = _text[_at];
            if (c == '.' || c == 'e' || c == 'E') {
                integral = false;
            } else if (!(c == '-' || c == '+' || (c >= '0' && c <= '9'))) {
                break;
            }
            Advance();
        }
        std::string number = _text.substr(start, _at - start);
        char* end = nullptr;
        if (integral) {
            long long value = std::strtoll(number.c_str(), &end, 10);
            if (end && *end == '\0') {
                return value;
            }
        }
        double value = std::strtod(number.c_str(), &end);
        if (!end || *end != '\0') {
            Fail("a number");
        }
        return value;
    }

    const std::string& _text;
    JsonDocument& _document;
    std::size_t _at = 0;
    int _line = 1;
    int _column = 1;
};

std::optional<JsonDocument> JsonDocument::Parse(const std::string& aText, std::string& aError) {
    JsonDocument document;
    JsonParser parser(aText, document);
    try {
        parser.ParseDocument();
    } catch (const JsonParser::Failure& failure) {
        aError = failure.what();
        return std::nullopt;
    }
    return document;
}

JsonDocument::Position JsonDocument::PositionOf(const std::string& aPointer) const {
    std::string pointer = aPointer;
    while (true) {
        auto found = _positions.find(pointer);
        if (found != _positions.end()) {
            return found->second;
        }
        if (pointer.empty()) {
            return {};
        }
        pointer = pointer.substr(0, pointer.rfind('/'));
    }
}

} // namespace Engine
