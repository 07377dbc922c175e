#pragma once

#include "engine/core/Component.h"

#include <ctime>
#include <locale>
#include <string>

namespace Vantle::Utilities {

// Saves a PNG of the screen into the persistent data folder when Key goes down. Its check runs
// in LateUpdate, after the frame's other per-frame work. Headless runs have no renderer to
// capture from: the key then only logs a warning.
class CaptureScreenshot : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    int superSizeFactor = 4; // the PNG is this many times the screen's size each way; below 1 is 1
    std::string Filename;    // base of the file name
    bool DatePostFix = true; // append "_" and the local time in the locale's long time format
    std::string Key = "s";   // key name as Engine::Input reports it

    // Captures now to PersistentDataPath/FileName(now) and logs where it went, or a warning
    // when nothing was written.
    void MakeScreenshot();
    // "Filename.png", or "Filename_<time>.png" with DatePostFix; equal times give equal names.
    std::string FileName(std::time_t aTime) const;
    // aTime as local time in aLocale's long time format ("%X"), with every '/' (which a Linux
    // file name cannot hold) replaced by '-'.
    static std::string LongTime(std::time_t aTime, const std::locale& aLocale);
    // The environment's locale (LANG, LC_ALL, LC_TIME), or the classic one if it names none
    // that the system has.
    static std::locale DeviceLocale();

    void LateUpdate() override;
};

} // namespace Vantle::Utilities
