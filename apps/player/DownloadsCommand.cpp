#include "apps/player/DownloadsCommand.h"

#include "downloads/DesktopDownloadHelper.h"
#include "downloads/DownloadControlCenter.h"
#include "downloads/DownloadableListConfig.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StoredSettings.h"
#include "framework/EventDispatcher.h"
#include "framework/ManagedDownloadEvents.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

using namespace Korvel::DownloadManagement;

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
    gInterrupted = 1;
}

constexpr auto kFramePause = std::chrono::milliseconds(33);
constexpr double kRedrawInterval = 0.2; // seconds between progress bar redraws

std::string Percent(double aProgress) {
    return std::to_string(static_cast<int>(aProgress * 100.0)) + "%";
}

// Shows what the queue announces: bars of the active records on a terminal, lines otherwise.
class ProgressReport {
public:
    ProgressReport(const DownloadControlCenter& aQueue, bool aTerminal)
        : _queue(aQueue), _terminal(aTerminal) {
        for (const auto* type : {&ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED,
                                 &ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED,
                                 &ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE,
                                 &ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED,
                                 &ManagedDownloadEvents::MANAGED_DOWNLOAD_DISCONNECTED}) {
            Korvel::Events::EventDispatcher::Ins().AddEventListener(
                *type, {this, &ProgressReport::HandleEvents});
        }
        if (_terminal) {
            // Log lines are printed above the bars instead of through them.
            Engine::Log::SetEcho(false);
            _sink =
                Engine::Log::AddSink([this](Engine::LogLevel aLevel, const std::string& aMessage,
                                            const Engine::Object*) {
                    _pending.push_back(std::string("[") + Engine::LogLevelName(aLevel) + "] " +
                                       aMessage);
                });
        }
    }

    // Holds listeners that point back at it.
    ProgressReport(const ProgressReport&) = delete;
    ProgressReport& operator=(const ProgressReport&) = delete;
    ~ProgressReport() {
        if (_terminal) {
            Engine::Log::RemoveSink(_sink);
            Engine::Log::SetEcho(true);
        }
    }

    void HandleEvents(const std::string& aEventType, const std::any& aData) {
        const auto* record = std::any_cast<ManagedDownload*>(aData);
        if (aEventType == ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE) {
            const int step = static_cast<int>(record->Progress() * 10.0);
            if (step == _lastStep[record->Id()]) {
                return;
            }
            _lastStep[record->Id()] = step;
        }
        const std::string line =
            EventName(aEventType) + " " + record->Id() +
            (aEventType == ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE
                 ? " " + Percent(record->Progress())
                 : "");
        if (_terminal) {
            if (aEventType != ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE) {
                _pending.push_back(line);
            }
        } else {
            std::cout << line << std::endl;
        }
    }

    // Terminal only: redraws the bars, at most every kRedrawInterval seconds unless aNow.
    void Draw(bool aNow) {
        const auto now = std::chrono::steady_clock::now();
        if (!_terminal ||
            (!aNow && std::chrono::duration<double>(now - _lastDraw).count() < kRedrawInterval)) {
            return;
        }
        _lastDraw = now;
        std::string out;
        for (int i = 0; i < _drawnBars; ++i) {
            out += "\033[1A\033[2K";
        }
        for (const auto& line : _pending) {
            out += line + "\n";
        }
        _pending.clear();
        _drawnBars = 0;
        for (const auto& record : _queue.ActiveDownloads()) {
            const int filled = static_cast<int>(record->Progress() * kBarWidth);
            out += "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                   Percent(record->Progress()) + " " + record->Id() + "\n";
            ++_drawnBars;
        }
        std::cout << out << std::flush;
    }

private:
    static constexpr int kBarWidth = 40;

    static std::string EventName(const std::string& aEventType) {
        static const std::map<std::string, std::string> kNames = {
            {ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED, "queued"},
            {ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED, "started"},
            {ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE, "progress"},
            {ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED, "finished"},
            {ManagedDownloadEvents::MANAGED_DOWNLOAD_DISCONNECTED, "no Wi-Fi for"}};
        return kNames.at(aEventType);
    }

    const DownloadControlCenter& _queue;
    bool _terminal;
    int _sink = 0;
    int _drawnBars = 0;
    std::vector<std::string> _pending;
    std::map<std::string, int> _lastStep;
    std::chrono::steady_clock::time_point _lastDraw{};
};

bool IsFinished(const DownloadControlCenter& aQueue, const std::string& aId) {
    for (const auto& record : aQueue.FinishedDownloads()) {
        if (record->Id() == aId) {
            return true;
        }
    }
    return false;
}

bool AllFinished(const DownloadControlCenter& aQueue, const DownloadableListConfig& aConfig) {
    for (const auto& entry : aConfig.Downloadables) {
        if (!entry.InternalFile && !IsFinished(aQueue, entry.Id)) {
            return false;
        }
    }
    return true;
}

void PrintSummary(const DownloadControlCenter& aQueue, const DownloadableListConfig& aConfig) {
    std::cout << "\nsummary:\n";
    for (const auto& entry : aConfig.Downloadables) {
        const ManagedDownload* record = aQueue.GetDownloadById(entry.Id);
        std::string state = "not requested (internal file)";
        if (record != nullptr) {
            state = IsFinished(aQueue, entry.Id) ? "finished"
                    : record->IsQueued()         ? "waiting"
                                                 : "downloading " + Percent(record->Progress());
        }
        std::cout << "  " << entry.Id << ": " << state;
        if (auto path = DownloadControlCenter::GetExternalFilePath(entry.fileName)) {
            std::cout << ", " << std::filesystem::file_size(*path) << " bytes at " << *path;
        }
        std::cout << "\n";
    }
}

void PrintStoredList(const std::string& aKey) {
    std::cout << aKey << ":";
    if (!Engine::StoredSettings::HasKey(aKey)) {
        std::cout << " none stored\n";
        return;
    }
    const std::string text = Engine::StoredSettings::GetString(aKey);
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_null()) {
        std::cout << (text == "null" ? " empty\n" : " unreadable: " + text + "\n");
        return;
    }
    if (!document.is_array()) {
        std::cout << " unreadable: " << text << "\n";
        return;
    }
    std::cout << "\n";
    for (const auto& object : document) {
        std::string problem;
        auto record = ManagedDownload::CreateFromJSON(object, problem);
        if (!record) {
            std::cout << "  unreadable record (" << problem << "): " << object.dump() << "\n";
            continue;
        }
        std::cout << "  " << record->Id() << "  priority " << record->Priority() << "  "
                  << (record->DownloadId() < 0 ? std::string("not started")
                                               : "transfer " + std::to_string(record->DownloadId()))
                  << "  " << record->Destination() << "\n";
    }
}

} // namespace

DownloadsCommand::DownloadsCommand(CLI::App& aApp)
    : _command(aApp.add_subcommand("downloads", "download the configured content files")) {
    _command->add_option("--config", _configFile, "download list (JSON)")->check(CLI::ExistingFile);
    _command->add_option("--data-dir", _dataDir, "persistent data folder");
    _command->add_option("--wifi", _wifi, "the Wi-Fi switch of the download service")
        ->check(CLI::IsMember({"on", "off"}));
    _command->add_flag("--status", _status, "print the stored download records and exit");
}

int DownloadsCommand::Run() {
    if (!_dataDir.empty()) {
        Engine::Platform::SetPersistentDataPath(std::filesystem::absolute(_dataDir).string());
    }
    if (_status) {
        return PrintStatus();
    }
    if (_configFile.empty()) {
        std::cerr << "ostmere downloads: give --config FILE (or --status)\n";
        return 2;
    }
    return RunQueue();
}

int DownloadsCommand::PrintStatus() const {
    std::cout << "data folder: " << Engine::Platform::PersistentDataPath() << "\n";
    PrintStoredList(DownloadControlCenter::STORED_MANAGED_DOWNLOADS);
    PrintStoredList(DownloadControlCenter::STORED_FINISHED_MANAGED_DOWNLOADS);
    return 0;
}

int DownloadsCommand::RunQueue() {
    std::string error;
    auto config = DownloadableListConfig::LoadFile(_configFile, error);
    if (!config) {
        std::cerr << "ostmere downloads: " << error << "\n";
        return 2;
    }
    for (std::size_t i = 0; i < config->Downloadables.size(); ++i) {
        const auto& entry = config->Downloadables[i];
        if (!DownloadControlCenter::IsSafeFileName(entry.fileName)) {
            std::cerr << "ostmere downloads: download list " << _configFile << ":/Downloadables/"
                      << i << "/fileName: \"" << entry.fileName
                      << "\" is not a plain file name (no \"/\", \"\\\" or \"..\")\n";
            return 2;
        }
    }

    DesktopDownloadHelper helper;
    helper.Service().SetWifiConnected(_wifi == "on");
    Engine::GameObject& object = Engine::SceneManager::Current().CreateObject("Downloads");
    object.SetActive(false);
    auto& queue = object.AddComponent<DownloadControlCenter>();
    queue.DownloadablesConfig = config;
    queue.MaxActiveDownloads = config->MaxActiveDownloads.value_or(queue.MaxActiveDownloads);
    ProgressReport report(queue, isatty(STDOUT_FILENO) != 0);
    object.SetActive(true);

    gInterrupted = 0;
    auto previousHandler = std::signal(SIGINT, OnInterrupt);
    auto last = std::chrono::steady_clock::now();
    bool started = false;
    while (gInterrupted == 0 && !(started && AllFinished(queue, *config))) {
        const auto now = std::chrono::steady_clock::now();
        const float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        Engine::FrameLoop::Step(std::min(delta, Engine::FrameLoop::kMaxDelta));
        started = true;
        report.Draw(false);
        std::this_thread::sleep_for(kFramePause);
    }
    std::signal(SIGINT, previousHandler);
    const bool interrupted = gInterrupted != 0;
    if (interrupted) {
        queue.SaveDownloads();
    }
    report.Draw(true);
    PrintSummary(queue, *config);
    if (interrupted) {
        std::cout << "interrupted: the queue is stored and resumes on the next run\n";
    }
    Engine::SceneManager::Unload();
    return interrupted ? 1 : 0;
}
