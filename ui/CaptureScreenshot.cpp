/*
 * Watches a key and saves the screen as a PNG when it goes down. MakeScreenshot joins the data
 * folder and a name built from the current time, asks the engine for the capture, and logs one of
 * three outcomes.
 */
#include "ui/CaptureScreenshot.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScreenCapture.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace Vantle::Utilities {

void CaptureScreenshot::LateUpdate() {
    if (Engine::Input::GetKeyDown(Key)) {
        MakeScreenshot();
    }
}

void CaptureScreenshot::MakeScreenshot() {
    const std::string path =
        Engine::Platform::PersistentDataPath() + "/" + FileName(std::time(nullptr));
    // The capture is tried first; only after a failure does HasBackend tell a run without a
    // renderer from a file that could not be written.
    if (Engine::ScreenCapture::CaptureScreenshot(path, superSizeFactor)) {
        Engine::Log::Info("screenshot saved to:\n" + path, this);
    } else if (!Engine::ScreenCapture::HasBackend()) {
        Engine::Log::Warning(
            "screenshot not saved: no renderer can capture the screen in a headless "
            "run; " +
                path + " was not written",
            this);
    } else {
        Engine::Log::Warning("screenshot not saved: cannot write " + path + ": " +
                                 Engine::ScreenCapture::LastFailure(),
                             this);
    }
}

// With Filename "shot" at 14:05:09 in the classic locale this gives "shot_14:05:09.png", or
// "shot.png" without DatePostFix.
std::string CaptureScreenshot::FileName(std::time_t aTime) const {
    std::string name = Filename;
    if (DatePostFix) {
        // Appended piece by piece: GCC 12 at -O3 reports "_" + string as overlapping (-Wrestrict).
        name += '_';
        name += LongTime(aTime, DeviceLocale());
    }
    return name + ".png";
}

std::string CaptureScreenshot::LongTime(std::time_t aTime, const std::locale& aLocale) {
    std::tm local{};
    // Fills the caller's struct, where plain localtime would use a shared one.
    localtime_r(&aTime, &local);
    std::ostringstream text;
    // put_time takes its format from the stream's locale, so this must come before the output.
    text.imbue(aLocale);
    text << std::put_time(&local, "%X");
    std::string time = text.str();
    std::replace(time.begin(), time.end(), '/', '-');
    return time;
}

std::locale CaptureScreenshot::DeviceLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        // std::locale throws for a locale the system lacks; the fallback still gives a usable
        // time.
        return std::locale::classic();
    }
}

void CaptureScreenshot::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("superSizeFactor", &CaptureScreenshot::superSizeFactor)
        .Field("Filename", &CaptureScreenshot::Filename)
        .Field("DatePostFix", &CaptureScreenshot::DatePostFix)
        .Field("Key", &CaptureScreenshot::Key);
}

} // namespace Vantle::Utilities
