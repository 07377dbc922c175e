/*
 * Checks PNG files and reads their size or alpha without a full decode, falling back on stb_image
 * for the rest. PngFile::Open runs CheckPngFile, which walks the chunks, then takes the size from
 * ReadPlainPngSize or, failing that, from stbi_info. Alpha calls ReadPngAlpha once and keeps the
 * plane: ReadImageData joins the compressed bytes, stb inflates them and UnfilterRow undoes each
 * row's filter. Decode reads the file again for the whole picture and compares the size with the
 * one found at opening.
 */
#include "engine/media/PngFile.h"

#include "engine/platform/TextFile.h"

#include <stb/stb_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace Engine {

namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1A\n", 8};
constexpr std::size_t kChunkFrame = 12; // length, type, CRC
constexpr std::size_t kHeaderLength = 13;
// The signature, then the header chunk's length, type and fields up to the interlace method.
constexpr std::size_t kPlainHeaderSize = 33;
constexpr std::uint32_t kMostPlainSide = MOST_PNG_SIDE;
constexpr std::size_t kPixelBytes = 4;
constexpr char kRgba = 6;
// Bit 5 of the first letter, which sits in the top byte of the type: 't' (0x74) has it, 'I' (0x49)
// does not.
constexpr std::uint32_t kAncillaryBit = 1u << 29; // a lowercase first letter of the type

// Packs the name as BigEndian32 reads it from a file, so types compare as plain integers: "IEND"
// is 0x49454E44. The array of 5 holds four letters and the terminator, so a literal of another
// length does not compile.
constexpr std::uint32_t ChunkType(const char (&aName)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(aName[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(aName[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(aName[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(aName[3]));
}

// The bytes are taken as unsigned, since a char may be signed and a byte of 0x80 or more would
// spread its sign over the higher bits. 00 00 40 00 gives 16384.
std::uint32_t BigEndian32(const char* aBytes) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(aBytes);
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

// The header chunk's 13 bytes: width, height, depth, colour type, compression, filter and
// interlace methods.
bool IsPlainRgbaHeader(const char* aFields, int aWidth, int aHeight) {
    return BigEndian32(aFields) == static_cast<std::uint32_t>(aWidth) &&
           BigEndian32(aFields + 4) == static_cast<std::uint32_t>(aHeight) && aFields[8] == 8 &&
           aFields[9] == kRgba && aFields[10] == 0 && aFields[11] == 0 && aFields[12] == 0;
}

// The image's compressed bytes, its IDAT chunks' data joined; false unless the file is a plain
// RGBA PNG of the size given, with an IEND.
bool ReadImageData(const std::string& aFile, int aWidth, int aHeight, std::string& aData) {
    if (!aFile.starts_with(kSignature)) {
        return false;
    }
    bool isFirst = true;
    // at stays within the file, so the subtraction cannot wrap: it starts behind the signature
    // already matched and moves on only by a chunk found to fit. A chunk with 13 bytes of data
    // takes 25 in all.
    for (std::size_t at = kSignature.size(); aFile.size() - at >= kChunkFrame;) {
        const std::size_t length = BigEndian32(&aFile[at]);
        const std::uint32_t type = BigEndian32(&aFile[at + 4]);
        if (length > aFile.size() - at - kChunkFrame) {
            return false;
        }
        const std::string_view data(&aFile[at + 8], length);
        at += kChunkFrame + length;
        if (isFirst) {
            if (type != ChunkType("IHDR") || length != kHeaderLength ||
                !IsPlainRgbaHeader(data.data(), aWidth, aHeight)) {
                return false;
            }
            isFirst = false;
        } else if (type == ChunkType("IDAT")) {
            aData += data;
        } else if (type == ChunkType("IEND")) {
            // Success only here, so a file whose chunks run out first gives false; bytes behind
            // the end chunk are not looked at.
            return true;
        } else if ((type & kAncillaryBit) == 0 || type == ChunkType("tRNS")) {
            // An unknown critical chunk, a palette or a second header could change what the pixels
            // mean, and tRNS bears on transparency, so the file is left to the full decode.
            return false;
        }
    }
    return false;
}

// Picks whichever neighbour is nearest to left + up - upLeft, ties going to left, then up, as the
// PNG filter requires. With left 50, up 60 and upLeft 40 the estimate is 70, the distances are 20,
// 10 and 30, and up is taken.
int Paeth(int aLeft, int aUp, int aUpLeft) {
    const int estimate = aLeft + aUp - aUpLeft;
    const int toLeft = std::abs(estimate - aLeft);
    const int toUp = std::abs(estimate - aUp);
    const int toUpLeft = std::abs(estimate - aUpLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) {
        return aLeft;
    }
    return toUp <= toUpLeft ? aUp : aUpLeft;
}

// One row's alpha bytes by PNG's filter number (none, sub, up, average, Paeth). A filter takes
// each byte from the same channel's bytes to the left and above, so alpha stands alone. aUp is
// null for the first row, which sees zeros above it.
template <int Filter>
void UnfilterAlpha(const std::uint8_t* aRaw, const std::uint8_t* aUp, std::uint8_t* aOut,
                   std::size_t aWidth) {
    int left = 0;
    int upLeft = 0;
    for (std::size_t x = 0; x < aWidth; ++x, aRaw += kPixelBytes) {
        const int up = aUp ? aUp[x] : 0;
        int predicted = 0;
        if constexpr (Filter == 1) {
            predicted = left;
        } else if constexpr (Filter == 2) {
            predicted = up;
        } else if constexpr (Filter == 3) {
            predicted = (left + up) >> 1;
        } else if constexpr (Filter == 4) {
            predicted = Paeth(left, up, upLeft);
        }
        // The sum wraps at 256, as PNG filters work modulo 256: raw 200 with prediction 100 gives
        // 300, stored as 44. left must be this finished byte, not the raw one, as the next pixel
        // is predicted from it.
        left = static_cast<std::uint8_t>(*aRaw + predicted);
        aOut[x] = static_cast<std::uint8_t>(left);
        upLeft = up;
    }
}

bool UnfilterRow(const std::uint8_t* aRow, const std::uint8_t* aUp, std::uint8_t* aOut,
                 std::size_t aWidth) {
    // Skips the row's filter byte and the first pixel's red, green and blue.
    const std::uint8_t* alpha = aRow + 1 + 3;
    switch (aRow[0]) {
    case 0:
        UnfilterAlpha<0>(alpha, aUp, aOut, aWidth);
        return true;
    case 1:
        UnfilterAlpha<1>(alpha, aUp, aOut, aWidth);
        return true;
    case 2:
        UnfilterAlpha<2>(alpha, aUp, aOut, aWidth);
        return true;
    case 3:
        UnfilterAlpha<3>(alpha, aUp, aOut, aWidth);
        return true;
    case 4:
        UnfilterAlpha<4>(alpha, aUp, aOut, aWidth);
        return true;
    default:
        return false;
    }
}

// Reads exactly aSize bytes at aOffset; false at the end of the file or on an error.
bool ReadAt(int aFile, char* aInto, std::size_t aSize, off_t aOffset) {
    std::size_t done = 0;
    while (done < aSize) {
        const ssize_t count =
            ::pread(aFile, aInto + done, aSize - done, aOffset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

std::optional<std::string> CheckOpenPng(int aFile, off_t aSize, int& aWidth, int& aHeight) {
    // Zeros stand in for what a short read leaves out. The signature is tested before isWhole: a
    // short text file is called no PNG, while a file that has the signature but ends inside its
    // header is called cut short.
    std::array<char, kPlainHeaderSize> header{};
    const bool isWhole = ReadAt(aFile, header.data(), header.size(), 0);
    if (aSize < static_cast<off_t>(kSignature.size()) ||
        !std::string_view(header.data(), header.size()).starts_with(kSignature)) {
        return "it is not a PNG file";
    }
    if (!isWhole) {
        return "it is cut short: it ends before its end chunk";
    }
    if (BigEndian32(&header[8]) != kHeaderLength || BigEndian32(&header[12]) != ChunkType("IHDR")) {
        return "it is a damaged PNG file: it does not begin with its header chunk";
    }
    const std::uint32_t width = BigEndian32(&header[16]);
    const std::uint32_t height = BigEndian32(&header[20]);
    if (width < 1 || height < 1 || width > MOST_PNG_SIDE || height > MOST_PNG_SIDE) {
        return "it is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels; a texture has 1 to " + std::to_string(MOST_PNG_SIDE) + " on a side";
    }
    // Goes from frame to frame without reading chunk data: a header at 8 with 13 bytes of data
    // puts the next chunk at 8 + 12 + 13 = 33. Each step moves at least 12 bytes, so the walk
    // ends.
    for (off_t at = static_cast<off_t>(kSignature.size()); aSize - at >= 12;) {
        std::array<char, 8> frame{};
        if (!ReadAt(aFile, frame.data(), frame.size(), at)) {
            break;
        }
        const off_t length = BigEndian32(frame.data());
        if (length > aSize - at - static_cast<off_t>(kChunkFrame)) {
            break;
        }
        if (BigEndian32(&frame[4]) == ChunkType("IEND")) {
            aWidth = static_cast<int>(width);
            aHeight = static_cast<int>(height);
            return std::nullopt;
        }
        at += static_cast<off_t>(kChunkFrame) + length;
    }
    return "it is cut short: it ends before its end chunk";
}

} // namespace

std::optional<std::string> CheckPngFile(const std::filesystem::path& aFile, int& aWidth,
                                        int& aHeight) {
    const int file = ::open(aFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::string(std::strerror(errno));
    }
    struct stat status {};
    std::optional<std::string> problem;
    if (::fstat(file, &status) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        // Opening a folder for reading succeeds, so it is told apart here, not by open.
        problem = "it is a folder";
    } else if (!S_ISREG(status.st_mode)) {
        problem = "it is not a regular file";
    } else {
        problem = CheckOpenPng(file, status.st_size, aWidth, aHeight);
    }
    ::close(file);
    return problem;
}

bool ReadPlainPngSize(const std::filesystem::path& aFile, int& aWidth, int& aHeight) {
    const int file = ::open(aFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    std::array<char, kPlainHeaderSize> header{};
    ssize_t count = 0;
    do {
        count = ::read(file, header.data(), header.size());
    } while (count < 0 && errno == EINTR);
    ::close(file);
    const std::string_view read(header.data(), header.size());
    if (count != static_cast<ssize_t>(header.size()) || !read.starts_with(kSignature) ||
        BigEndian32(&header[8]) != kHeaderLength || BigEndian32(&header[12]) != ChunkType("IHDR")) {
        return false;
    }
    const std::uint32_t width = BigEndian32(&header[16]);
    const std::uint32_t height = BigEndian32(&header[20]);
    const char depth = header[24];
    const char colorType = header[25];
    // Wider than IsPlainRgbaHeader: the other defined colour types and interlacing pass too, as
    // only the size is wanted here.
    const bool isPlain =
        width >= 1 && width <= kMostPlainSide && height >= 1 && height <= kMostPlainSide &&
        depth == 8 &&
        (colorType == 0 || colorType == 2 || colorType == 3 || colorType == 4 || colorType == 6) &&
        header[26] == 0 && header[27] == 0 && (header[28] == 0 || header[28] == 1);
    if (!isPlain) {
        return false;
    }
    aWidth = static_cast<int>(width);
    aHeight = static_cast<int>(height);
    return true;
}

AlphaPlane ReadPngAlpha(const std::filesystem::path& aFile, int aWidth, int aHeight) {
    std::string file;
    std::string data;
    if (aWidth <= 0 || aHeight <= 0 || ReadWholeFile(aFile, file) != FileRead::READ ||
        !ReadImageData(file, aWidth, aHeight, data) || data.size() > INT_MAX) {
        return nullptr;
    }
    const auto width = static_cast<std::size_t>(aWidth);
    const auto height = static_cast<std::size_t>(aHeight);
    const std::size_t rowBytes = 1 + width * kPixelBytes;
    // The library takes its lengths as int. The largest square that CheckPngFile lets through
    // still fits: 16384 rows of 65537 bytes are 1,073,758,208.
    if (rowBytes * height > INT_MAX) {
        return nullptr;
    }
    // From malloc, as FreeBytes frees with free and the block is shrunk with realloc below.
    AlphaPlane plane(static_cast<std::uint8_t*>(std::malloc(rowBytes * height)));
    if (!plane) {
        return nullptr;
    }
    // Exactly the rows: a stream that holds more or fewer is left to the whole decode.
    const int inflated = stbi_zlib_decode_buffer(reinterpret_cast<char*>(plane.get()),
                                                 static_cast<int>(rowBytes * height), data.data(),
                                                 static_cast<int>(data.size()));
    if (inflated != static_cast<int>(rowBytes * height)) {
        return nullptr;
    }
    // In place, as a row's alpha bytes are written before its raw bytes and never reach them.
    for (std::size_t row = 0; row < height; ++row) {
        // Plane rows are packed at width bytes while raw rows stand rowBytes apart: at width 2,
        // row 1 writes bytes 2 and 3 and reads its alpha from 13 and 17.
        std::uint8_t* out = plane.get() + row * width;
        const std::uint8_t* up = row == 0 ? nullptr : out - width;
        if (!UnfilterRow(plane.get() + row * rowBytes, up, out, width)) {
            return nullptr;
        }
    }
    // Only the plane's own pages stay.
    if (auto* shrunk = static_cast<std::uint8_t*>(std::realloc(plane.get(), width * height))) {
        // realloc has already taken over the old block, so plane lets go of it without freeing. If
        // realloc fails, plane keeps the larger block, whose first width * height bytes are the
        // same.
        plane.release();
        plane.reset(shrunk);
    }
    return plane;
}

std::unique_ptr<PngFile> PngFile::Open(const std::filesystem::path& aFile, std::string& aError) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (std::optional<std::string> problem = CheckPngFile(aFile, width, height)) {
        aError = "cannot read image " + aFile.string() + ": " + *problem;
        return nullptr;
    }
    if (!ReadPlainPngSize(aFile, width, height) &&
        !stbi_info(aFile.c_str(), &width, &height, &channels)) {
        aError = "cannot read image " + aFile.string();
        aError.append(": ").append(stbi_failure_reason());
        return nullptr;
    }
    return std::unique_ptr<PngFile>(new PngFile(aFile, width, height));
}

std::optional<std::uint8_t> PngFile::Alpha(int aX, int aY) {
    if (!_alphaRead) {
        _alpha = ReadPngAlpha(_path, _width, _height);
        // Set even when no plane came back, so a file that gives none is not read again at each
        // question.
        _alphaRead = true;
    }
    if (!_alpha) {
        return std::nullopt;
    }
    return _alpha[static_cast<std::size_t>(aY) * static_cast<std::size_t>(_width) +
                  static_cast<std::size_t>(aX)];
}

Picture PngFile::Decode(std::string& aError) const {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The flip setting belongs to the library and outlasts a call, so it is set each time to get
    // the top row first.
    stbi_set_flip_vertically_on_load(0);
    Picture picture{stbi_load(_path.c_str(), &width, &height, &channels, 4), stbi_image_free};
    if (!picture) {
        aError = stbi_failure_reason();
    } else if (width != _width || height != _height) {
        // Callers work out the picture's bytes from Width and Height, so one of another size must
        // not get through.
        aError = "its size changed";
        picture.reset();
    }
    return picture;
}

} // namespace Engine
