// The asset catalogue: any catalogue.json gives materials and clips or a message naming the
// file and where in it, and no image it names is read from outside its folder.
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    Engine::Log::SetEcho(false);
    static const std::filesystem::path folder = [] {
        const std::filesystem::path assets = FuzzFolder() / "assets";
        std::filesystem::create_directories(assets);
        const std::vector<std::uint8_t> pixel = {255, 255, 255, 255};
        Engine::ScreenCapture::WritePng((assets / "white.png").string(), 1, 1, pixel);
        Engine::ScreenCapture::WritePng((FuzzFolder() / "outside.png").string(), 1, 1, pixel);
        return assets;
    }();
    const std::filesystem::path file = folder / "catalogue.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    // The catalogue keeps what it parsed while the file's time stays: forget it.
    Engine::ProcessState::Reset();
    Engine::AssetCatalogue catalogue;
    std::string error;
    if (!catalogue.SetFolder(folder, error) && error.rfind(file.string(), 0) != 0) {
        __builtin_trap();
    }
    if (catalogue.LoadTexture("../outside.png", error)) {
        __builtin_trap();
    }
    return 0;
}
