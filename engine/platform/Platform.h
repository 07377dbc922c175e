#pragma once

#include <optional>
#include <string>

namespace Engine {

enum class RuntimePlatform { DESKTOP, ANDROID };

// The platform the process runs on, its persistent data folder and its frame pacing.
// The persistent data folder is, in order of preference: the override (the command's
// `--data-dir`, or a test's folder), `$XDG_DATA_HOME/ostmere`, `~/.local/share/ostmere`
// (`$HOME`), or "./ostmere-data" when neither variable is set. It is resolved and created on
// first use after start-up, a reset or a change of the override; a folder that cannot be
// created is reported once with a warning and its path is still returned.
// A process reset restores every default, including the override.
class Platform {
public:
    static RuntimePlatform Current(); // DESKTOP unless set
    static void SetCurrent(RuntimePlatform aPlatform);
    static bool IsAndroid() { return Current() == RuntimePlatform::ANDROID; }

    // Absolute path without a trailing '/'.
    static const std::string& PersistentDataPath();
    // The folder PersistentDataPath() stands for, absolute, without creating it.
    static std::string ChosenDataPath();
    // An empty path removes the override.
    static void SetPersistentDataPath(const std::string& aPath);
    // Sets the override to a folder the user named, made if missing; the reason (with the
    // system's words) when it is no folder or cannot be written, and the override is then unset.
    static std::optional<std::string> UsePersistentDataPath(const std::string& aPath);

    // True for an existing regular file (or a link to one); false for folders and for nothing.
    static bool FileExists(const std::string& aPath);

    // Frames per second the window paces itself to; -1 (the default) follows the display.
    // Headless runs step a fixed 1/60 s whatever this says.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int aFramesPerSecond);
};

} // namespace Engine
