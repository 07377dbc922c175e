/*
 * Measures text by decoding it to code points, summing their advances in font units and scaling
 * the sum to pixels. LoadFont must succeed first; until then the measures are 0.
 */
#include "apps/player/TextMetrics.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace {

// Code points of UTF-8 text; a broken sequence yields what its bits give, never a read past
// the end.
std::vector<int> CodePoints(std::string_view aText) {
    std::vector<int> points;
    for (std::size_t i = 0; i < aText.size();) {
        auto lead = static_cast<unsigned char>(aText[i]);
        // The lead byte gives the length, and the mask below drops its length bits. For C3 A9 the
        // length is 2, C3 & 1F is 3, and (3 << 6) | 29 hex is 233, which is é.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        int point = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < aText.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(aText[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

} // namespace

const stbtt_fontinfo* TextMetrics::Font() const {
    return static_cast<const stbtt_fontinfo*>(_font.get());
}

double TextMetrics::PixelsPerUnit(double aSize) const {
    return _font ? static_cast<double>(stbtt_ScaleForMappingEmToPixels(Font(), 1.0f)) * aSize : 0.0;
}

// Works on locals and sets the members only on success, so a failed load keeps the font loaded
// before.
bool TextMetrics::LoadFont(const std::filesystem::path& aFontFile, std::string& aError) {
    std::ifstream in(aFontFile, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    auto font = std::make_shared<stbtt_fontinfo>();
    if (data.empty() || stbtt_InitFont(font.get(), data.data(), 0) == 0) {
        aError = "cannot read the font " + aFontFile.string();
        return false;
    }
    _fontData = std::move(data);
    // stbtt_InitFont keeps a pointer into the data; moving the vector keeps its buffer.
    _font = std::move(font);
    return true;
}

double TextMetrics::Width(std::string_view aUtf8, double aSize) const {
    if (!_font) {
        return 0.0;
    }
    double units = 0.0; // an int would overflow on a few megabytes of text
    for (int point : CodePoints(aUtf8)) {
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(Font(), point, &advance, &bearing);
        units += advance;
    }
    // Scaled once at the end: 1500 units in a font of 1000 units per em give 24 pixels at size 16.
    return units * PixelsPerUnit(aSize);
}

double TextMetrics::Ascent(double aSize) const {
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    if (_font) {
        stbtt_GetFontVMetrics(Font(), &ascent, &descent, &lineGap);
    }
    return ascent * PixelsPerUnit(aSize);
}

double TextMetrics::Descent(double aSize) const {
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    if (_font) {
        stbtt_GetFontVMetrics(Font(), &ascent, &descent, &lineGap);
    }
    // TrueType descents are normally negative, hence the sign: -200 units of 1000 per em give 3.2
    // pixels at size 16.
    return -descent * PixelsPerUnit(aSize);
}
