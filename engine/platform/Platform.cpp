/*
 * Holds the process-wide platform, data folder and frame rate in file-level variables that a
 * process reset puts back to their defaults. The data folder is chosen from the override, then the
 * environment, then a relative name; ChosenDataPath makes that absolute and tidy, and
 * PersistentDataPath creates the folder and caches its path on first request. Changing the
 * override only drops the cache, so the work is done again at the next request.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace Engine {

namespace {
constexpr int kDefaultFrameRate = -1;

RuntimePlatform gPlatform = RuntimePlatform::DESKTOP;
std::string gOverride;
// Empty means not resolved yet. While it holds a value, a change of XDG_DATA_HOME or HOME has no
// effect on PersistentDataPath().
std::optional<std::string> gResolvedDataPath;
int gTargetFrameRate = kDefaultFrameRate;

const bool kReset = ProcessState::OnReset([] {
    gPlatform = RuntimePlatform::DESKTOP;
    gOverride.clear();
    gResolvedDataPath.reset();
    gTargetFrameRate = kDefaultFrameRate;
});

std::string EnvOrEmpty(const char* aName) {
    const char* value = std::getenv(aName);
    // getenv gives null for an unset variable, from which no std::string may be built. A variable
    // set to nothing thus counts as unset.
    return value ? value : "";
}

std::filesystem::path ChooseDataPath() {
    if (!gOverride.empty()) {
        return gOverride;
    }
    if (std::string xdg = EnvOrEmpty("XDG_DATA_HOME"); !xdg.empty()) {
        return std::filesystem::path(xdg) / "ostmere";
    }
    if (std::string home = EnvOrEmpty("HOME"); !home.empty()) {
        return std::filesystem::path(home) / ".local" / "share" / "ostmere";
    }
    return "ostmere-data";
}

std::string ResolveDataPath() {
    std::string text = Platform::ChosenDataPath();
    std::error_code error;
    // A folder that already exists is no error here, so the warning is kept for real failures.
    std::filesystem::create_directories(text, error);
    if (error) {
        Log::Warning("persistent data folder \"" + text + "\" cannot be created (" +
                     error.message() +
                     "); nothing can be stored there. Choose another folder "
                     "with --data-dir.");
    }
    return text;
}
} // namespace

RuntimePlatform Platform::Current() {
    return gPlatform;
}

void Platform::SetCurrent(RuntimePlatform aPlatform) {
    gPlatform = aPlatform;
}

// The reference points into the cache: copy the string if it must outlive a change of the override
// or a reset.
const std::string& Platform::PersistentDataPath() {
    if (!gResolvedDataPath) {
        gResolvedDataPath = ResolveDataPath();
    }
    return *gResolvedDataPath;
}

std::string Platform::ChosenDataPath() {
    std::error_code error;
    // A relative choice is joined to the working directory of this moment; the folder need not
    // exist.
    std::filesystem::path path = std::filesystem::absolute(ChooseDataPath(), error);
    if (error) {
        path = ChooseDataPath();
    }
    std::string text = path.lexically_normal().string();
    // Normalising keeps a final slash: "/data/x/../y/" becomes "/data/y/" and then "/data/y". The
    // size test keeps the root "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

void Platform::SetPersistentDataPath(const std::string& aPath) {
    gOverride = aPath;
    gResolvedDataPath.reset();
}

std::optional<std::string> Platform::UsePersistentDataPath(const std::string& aPath) {
    std::error_code error;
    std::optional<std::string> problem;
    if (std::filesystem::exists(aPath, error) && !std::filesystem::is_directory(aPath, error)) {
        problem = "is a file, not a folder";
    } else if (std::filesystem::create_directories(aPath, error); error) {
        problem = "cannot be made: " + error.message();
    } else if (::access(aPath.c_str(), W_OK | X_OK) != 0) {
        problem = std::string("cannot be written: ") + std::strerror(errno);
    }
    if (problem) {
        // An override set earlier is dropped too, so the environment decides again.
        SetPersistentDataPath("");
        return "data folder \"" + aPath + "\" " + *problem;
    }
    SetPersistentDataPath(aPath);
    return std::nullopt;
}

bool Platform::FileExists(const std::string& aPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(aPath, error);
}

int Platform::TargetFrameRate() {
    return gTargetFrameRate;
}

void Platform::SetTargetFrameRate(int aFramesPerSecond) {
    gTargetFrameRate = aFramesPerSecond;
}

} // namespace Engine
