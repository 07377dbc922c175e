#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The extent of text set in a TrueType font, from its advance widths, ascent and descent: the
// room a browser that draws the text in that font needs. Kerning is left out: browsers do not
// all apply it, and without it a width is never too small.
class TextMetrics {
public:
    // False with aError when the file cannot be read or holds no TrueType font.
    bool LoadFont(const std::filesystem::path& aFontFile, std::string& aError);

    // Width in pixels of UTF-8 text at a font size of aSize pixels (the em height).
    double Width(std::string_view aUtf8, double aSize) const;
    double Ascent(double aSize) const;  // pixels above the baseline at font size aSize
    double Descent(double aSize) const; // pixels below the baseline, positive

private:
    const struct stbtt_fontinfo* Font() const;
    double PixelsPerUnit(double aSize) const; // font units to pixels at font size aSize

    std::vector<unsigned char> _fontData;
    std::shared_ptr<void> _font; // stbtt_fontinfo, kept opaque to keep stb out of the header
};
