/*
 * Lays out UTF-8 text with an stb_truetype font and draws it into an RGBA texture. LoadFont must
 * succeed first; until then the measuring calls return fixed values and Render leaves its texture
 * transparent. Width and Render both decode the text to code points and let a short-lived Layout
 * split them into lines, so they measure text in the same way. Render then places the glyphs into
 * a top-down coverage buffer and finally copies that, flipped, into the texture's alpha.
 */
#include "window/TextRasterizer.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace Desktop {

namespace {
// The lead byte gives the sequence length and the top bits of the code point, and each following
// byte adds six more. For C3 A9 the length is 2, C3 & 1F is 3, and (3 << 6) | 29 hex gives E9,
// which is é.
std::vector<int> DecodeUtf8(const std::string& aText) {
    std::vector<int> codepoints;
    for (std::size_t i = 0; i < aText.size();) {
        auto byte = static_cast<unsigned char>(aText[i]);
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : 4;
        int codepoint = length == 1 ? byte : byte & (0x3F >> (length - 1));
        // The size check stops a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < aText.size(); ++k) {
            codepoint = (codepoint << 6) |
                        (static_cast<unsigned char>(aText[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        codepoints.push_back(codepoint);
        i += static_cast<std::size_t>(length);
    }
    return codepoints;
}

// Holds the font by reference, so a Layout must not outlive the stbtt_fontinfo it was made with.
class Layout {
public:
    Layout(const stbtt_fontinfo& aFont, float aScale) : _font(aFont), _scale(aScale) {}

    float Width(const std::vector<int>& aLine) const {
        float width = 0.0f;
        for (std::size_t i = 0; i < aLine.size(); ++i) {
            width += Advance(aLine, i);
        }
        return width;
    }
    // The pen movement in pixels from this glyph to the next, with the pair's kerning included.
    // The last glyph of a line has no partner and gets no kerning, so a glyph's advance depends on
    // the line it stands in.
    float Advance(const std::vector<int>& aLine, std::size_t aIndex) const {
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&_font, aLine[aIndex], &advance, &bearing);
        int kern = aIndex + 1 < aLine.size()
                       ? stbtt_GetCodepointKernAdvance(&_font, aLine[aIndex], aLine[aIndex + 1])
                       : 0;
        return static_cast<float>(advance + kern) * _scale;
    }
    // Splits at '\n' and wraps at spaces so that each line fits aWidth where it can.
    std::vector<std::vector<int>> Lines(const std::vector<int>& aText, float aWidth) const {
        std::vector<std::vector<int>> lines(1);
        std::vector<int> word;
        // Tries the word on the current line with a space before it, and starts a new line if that
        // is too wide. A word wider than aWidth by itself stays whole on an empty line, so a line
        // can still exceed the width.
        auto flushWord = [&] {
            std::vector<int> joined = lines.back();
            if (!joined.empty()) {
                joined.push_back(' ');
            }
            joined.insert(joined.end(), word.begin(), word.end());
            if (Width(joined) > aWidth && !lines.back().empty()) {
                lines.push_back(word);
            } else {
                lines.back() = joined;
            }
            word.clear();
        };
        for (int codepoint : aText) {
            if (codepoint == '\n') {
                // The pending word belongs to the line that ends here, so it is placed before the
                // new line opens. "a\n\nb" gives three lines, the middle one empty.
                flushWord();
                lines.emplace_back();
            } else if (codepoint == ' ') {
                flushWord();
            } else {
                word.push_back(codepoint);
            }
        }
        // The last word has no separator after it to trigger its flush. Empty text still yields
        // one empty line.
        flushWord();
        return lines;
    }

private:
    const stbtt_fontinfo& _font;
    float _scale;
};
} // namespace

bool TextRasterizer::LoadFont(const std::filesystem::path& aFontFile, std::string& aError) {
    std::ifstream file(aFontFile, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    auto font = std::make_shared<stbtt_fontinfo>();
    // An unreadable file also ends up here, as empty data. The members are set only after this
    // check, so a failed load keeps the font loaded before.
    if (data.empty() || !stbtt_InitFont(font.get(), data.data(), 0)) {
        aError = "font " + aFontFile.string() + " cannot be read as a TrueType font";
        return false;
    }
    _fontData = std::move(data);
    // stbtt_InitFont keeps a pointer into the data, which moving the vector does not change.
    _font = font;
    return true;
}

// Both heights are in unscaled font units, so the pixel size cancels out. The descent is normally
// negative, hence the subtraction: an x 1200 units high with ascent 1900 and descent -500 gives
// 1200 / 2400 = 0.5.
float TextRasterizer::XHeightPerLine() const {
    if (!HasFont()) {
        return 0.5f;
    }
    const auto& font = *static_cast<const stbtt_fontinfo*>(_font.get());
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    stbtt_GetCodepointBox(&font, 'x', &left, &bottom, &right, &top);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    return static_cast<float>(top - bottom) / static_cast<float>(ascent - descent);
}

float TextRasterizer::Width(const std::string& aUtf8, float aPixelHeight) const {
    if (!HasFont()) {
        return 0.0f;
    }
    const auto& font = *static_cast<const stbtt_fontinfo*>(_font.get());
    const Layout layout(font, stbtt_ScaleForPixelHeight(&font, aPixelHeight));
    float widest = 0.0f;
    // No line is wider than infinity, so only '\n' splits the text here.
    for (const auto& line : layout.Lines(DecodeUtf8(aUtf8), HUGE_VALF)) {
        widest = std::max(widest, layout.Width(line));
    }
    return widest;
}

std::shared_ptr<Engine::Texture> TextRasterizer::Render(const std::string& aUtf8,
                                                        float aPixelHeight, int aWidth,
                                                        int aHeight) const {
    const int width = std::max(aWidth, 1);
    const int height = std::max(aHeight, 1);
    auto texture = std::make_shared<Engine::Texture>("text", width, height);
    std::fill(texture->Pixels().begin(), texture->Pixels().end(), 0);
    if (!_font) {
        return texture;
    }
    const auto& font = *static_cast<const stbtt_fontinfo*>(_font.get());
    const float scale = stbtt_ScaleForPixelHeight(&font, aPixelHeight);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // The scale maps ascent - descent to aPixelHeight, and the font's line gap comes on top. With
    // 800, -200 and 90 at 20 pixels the scale is 0.02 and the lines are 21.8 pixels apart.
    const float lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    Layout layout(font, scale);
    auto lines = layout.Lines(DecodeUtf8(aUtf8), static_cast<float>(width));
    // Two lines of 20 pixels in a height of 100 start at 30. The value is negative when the text
    // is taller than the box, which then cuts it at both ends.
    float top = (static_cast<float>(height) - lineHeight * static_cast<float>(lines.size())) / 2;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(width * height), 0);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const auto& line = lines[row];
        // The pen keeps its fraction along the line and is rounded only where a glyph is placed,
        // so rounding errors do not add up.
        float x = (static_cast<float>(width) - layout.Width(line)) / 2;
        int baseline = static_cast<int>(std::lround(top + lineHeight * static_cast<float>(row) +
                                                    static_cast<float>(ascent) * scale));
        for (std::size_t i = 0; i < line.size(); ++i) {
            int x0 = 0;
            int y0 = 0;
            int x1 = 0;
            int y1 = 0;
            // The box is relative to the pen on the baseline with y pointing down, so y0 is
            // negative for a glyph that rises above the baseline.
            stbtt_GetCodepointBitmapBox(&font, line[i], scale, scale, &x0, &y0, &x1, &y1);
            int left = static_cast<int>(std::lround(x)) + x0;
            int glyphTop = baseline + y0;
            int glyphWidth = x1 - x0;
            int glyphHeight = y1 - y0;
            // A space has an empty box: it draws nothing, but the pen still advances below.
            if (glyphWidth > 0 && glyphHeight > 0) {
                std::vector<unsigned char> glyph(
                    static_cast<std::size_t>(glyphWidth * glyphHeight));
                stbtt_MakeCodepointBitmap(&font, glyph.data(), glyphWidth, glyphHeight, glyphWidth,
                                          scale, scale, line[i]);
                for (int gy = 0; gy < glyphHeight; ++gy) {
                    for (int gx = 0; gx < glyphWidth; ++gx) {
                        int px = left + gx;
                        int py = glyphTop + gy;
                        // Glyphs may reach outside the texture, as with an overlong word, so they
                        // are clipped pixel by pixel.
                        if (px < 0 || py < 0 || px >= width || py >= height) {
                            continue;
                        }
                        auto& cell = coverage[static_cast<std::size_t>(py) * width + px];
                        // Boxes of neighbouring glyphs can overlap. Taking the larger value keeps
                        // a glyph's empty corner from erasing its neighbour: 200 and 0 stay 200.
                        cell =
                            std::max(cell, glyph[static_cast<std::size_t>(gy) * glyphWidth + gx]);
                    }
                }
            }
            x += layout.Advance(line, i);
        }
    }
    // The coverage runs top to bottom; the texture's row 0 is the bottom one.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel, rows flipped: at height 3, coverage row 0 goes to texture row
            // 2.
            std::size_t pixel =
                (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)) *
                4;
            // The colour is white even where the alpha is 0, so filtering across a glyph's edge
            // does not mix in black.
            texture->Pixels()[pixel] = 255;
            texture->Pixels()[pixel + 1] = 255;
            texture->Pixels()[pixel + 2] = 255;
            texture->Pixels()[pixel + 3] = coverage[static_cast<std::size_t>(y) * width + x];
        }
    }
    return texture;
}

} // namespace Desktop
