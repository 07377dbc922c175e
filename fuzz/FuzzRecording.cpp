// Recorded viewer sessions: whatever a person does in the window, the script `view --record`
// writes is one that `play --viewer` reads back, step for step.
#include "apps/player/HeadRecorder.h"
#include "apps/player/ScriptedViewer.h"
#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"
#include "fuzz/FuzzFolder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    Engine::Log::SetEcho(false);
    // Key names as the window gives them.
    static const std::array<const char*, 8> kKeys = {"s",      "a",      "1",    "space",
                                                     "return", "escape", "left", "f1"};
    FuzzedDataProvider input(aData, aSize);
    HeadRecorder recorder;
    double time = 0.0;
    while (input.remaining_bytes() > 0) {
        // A frame lasts what the frame loop's cap allows; the window keeps pitch in range.
        time += input.ConsumeFloatingPointInRange(0.0, 1.0 / 3.0);
        const float yaw = input.ConsumeFloatingPointInRange(-1e6f, 1e6f);
        const float pitch = input.ConsumeFloatingPointInRange(-90.0f, 90.0f);
        std::vector<std::string> keys;
        for (int count = input.ConsumeIntegralInRange(0, 2); count > 0; --count) {
            keys.emplace_back(
                kKeys[input.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1)]);
        }
        recorder.Record(time, yaw, pitch, keys);
    }
    static const std::string file = (FuzzFolder() / "session.json").string();
    Engine::OutputFile out;
    std::string error;
    if (!out.Open(file, error) || !recorder.Write(out, error)) {
        __builtin_trap();
    }
    if (!ScriptedViewer::Read(file, error)) {
        __builtin_trap();
    }
    return 0;
}
