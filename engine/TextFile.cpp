#include "engine/TextFile.h"

#include <fstream>
#include <iterator>

namespace Engine {

bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText) {
    std::ifstream in(aFile, std::ios::binary);
    if (!in) {
        return false;
    }
    aText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace Engine
