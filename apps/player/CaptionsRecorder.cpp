/*
 * Turns the voices playing at each frame into timed cues, with at most one open at a time, always
 * the last in _cues, and writes them as WebVTT once Write has closed it.
 */
#include "apps/player/CaptionsRecorder.h"

#include "engine/platform/TextFile.h"
#include "mixer/Captions.h"

#include <cmath>
#include <cstdio>

namespace {
// "HH:MM:SS.mmm"
std::string Timestamp(double aSeconds) {
    // Rounded before it is split, so 59.9996 s becomes 00:01:00.000 and the milliseconds never
    // reach 1000.
    const auto milliseconds = static_cast<long long>(std::llround(aSeconds * 1000.0));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", milliseconds / 3600000,
                  milliseconds / 60000 % 60, milliseconds / 1000 % 60, milliseconds % 1000);
    return text;
}
} // namespace

void CaptionsRecorder::RecordFrame() {
    const double now = static_cast<double>(_frames++) / kFramesPerSecond;
    const std::vector<Mixing::AudioMixer::Voice> voices = _voices.PlayingVoices(&_sounds);
    const Mixing::AudioMixer::Voice* speaking = Mixing::Captions::Speaking(voices);
    if (_open && (!speaking || speaking->Clip->Name != _cues.back().Clip)) {
        _cues.back().To = now;
        _open = false;
    }
    // No else: when the clip changes, the old cue ends and the new one starts at the same frame
    // time.
    if (speaking && !_open) {
        _cues.push_back({now, now, speaking->Clip->Name, speaking->Clip->Text});
        _open = true;
    }
}

std::string CaptionsRecorder::Vtt(const std::vector<Cue>& aCues) {
    std::string text = "WEBVTT\n";
    for (const Cue& cue : aCues) {
        text += "\n" + cue.Clip + "\n" + Timestamp(cue.From) + " --> " + Timestamp(cue.To) + "\n" +
                Mixing::Captions::Lines(cue.Text) + "\n";
    }
    return text;
}

std::optional<std::string> CaptionsRecorder::Write(const std::filesystem::path& aPath) {
    if (_open) {
        // _frames is already one past the last recorded frame: after 61 calls that frame was at
        // 1.0 s and the cue ends at 61/60 s.
        _cues.back().To = static_cast<double>(_frames) / kFramesPerSecond;
        _open = false;
    }
    return Engine::WriteTextFileAtomically(aPath, Vtt(_cues));
}
