#include "engine/TextFile.h"

#include <fstream>
#include <iterator>

namespace Engine {

bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText) {
    std::ifstream in(aFile, std::ios::binary);
    if (!in) {
        return false;
    }
    // One read of the size the file has now, then whatever follows (all of it for a stream
    // that cannot seek, or a file that grew meanwhile).
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    in.clear();
    in.seekg(0, std::ios::beg);
    in.clear();
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
        in.clear();
    }
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    aText = std::move(text);
    return true;
}

} // namespace Engine
