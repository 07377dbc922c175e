#pragma once

#include "engine/media/Texture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Desktop {

// Draws UTF-8 text with a TrueType font into a texture: white pixels whose alpha is the glyph
// coverage, lines wrapped at word boundaries to the width and centred both ways in the box.
class TextRasterizer {
public:
    // False with aError when the font file cannot be read or is no TrueType font.
    bool LoadFont(const std::filesystem::path& aFontFile, std::string& aError);
    bool HasFont() const { return !_fontData.empty(); }
    // The font's x-height as a fraction of the line height that Render's aPixelHeight gives;
    // 0.5 without a font.
    float XHeightPerLine() const;
    // The width in pixels of aUtf8's widest line ('\n' splits them) at aPixelHeight, unwrapped;
    // 0 without a font.
    float Width(const std::string& aUtf8, float aPixelHeight) const;

    // A aWidth x aHeight texture (pixels, each at least 1) with the text at aPixelHeight pixels
    // per line; an empty transparent texture without a font.
    std::shared_ptr<Engine::Texture> Render(const std::string& aUtf8, float aPixelHeight,
                                            int aWidth, int aHeight) const;

private:
    std::vector<unsigned char> _fontData;
    std::shared_ptr<void> _font; // stbtt_fontinfo, kept opaque to keep stb out of the header
};

} // namespace Desktop
