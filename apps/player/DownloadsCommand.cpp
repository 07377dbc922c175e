#include "apps/player/DownloadsCommand.h"

#include "downloads/DesktopDownloadHelper.h"
#include "downloads/DownloadControlCenter.h"
#include "downloads/DownloadRecordStore.h"
#include "downloads/DownloadableListConfig.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/StoredSettings.h"
#include "engine/platform/TextFile.h"
#include "framework/EventDispatcher.h"
#include "framework/ManagedDownloadEvents.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

using namespace Korvel::DownloadManagement;

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
    gInterrupted = 1;
}

constexpr double kFramePause = 0.033;   // seconds between frames, unless a transfer ends
constexpr double kRedrawInterval = 0.2; // seconds between progress bar redraws
// Permanent failures (a 404, a bad scheme) are tried this often before the run gives up.
constexpr int kAttemptsBeforeGivingUp = 3;

double Clamped(double aProgress) {
    return std::clamp(aProgress, 0.0, 1.0);
}

std::string Percent(double aProgress) {
    return std::to_string(static_cast<int>(Clamped(aProgress) * 100.0)) + "%";
}

std::string FailingText(const std::string& aReason, double aRetryInSeconds) {
    return "failing: " + aReason + ", retry in " +
           std::to_string(static_cast<long long>(std::ceil(aRetryInSeconds))) + " s";
}

std::optional<DownloadService::Failure> FailureOf(DownloadService& aService,
                                                  const ManagedDownload& aRecord) {
    return aRecord.DownloadId() >= 0 ? aService.FailureOf(aRecord.DownloadId()) : std::nullopt;
}

// Shows what the queue announces: bars of the active records on a terminal, lines otherwise.
class ProgressReport {
public:
    ProgressReport(const DownloadControlCenter& aQueue, DownloadService& aService, bool aTerminal)
        : _queue(aQueue), _service(aService), _terminal(aTerminal) {
        for (const auto* type : {&ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED,
                                 &ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED,
                                 &ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE,
                                 &ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED,
                                 &ManagedDownloadEvents::MANAGED_DOWNLOAD_DISCONNECTED}) {
            Korvel::Events::EventDispatcher::Ins().AddEventListener(
                *type,
                Korvel::Events::GameEventDelegate::Bind<&ProgressReport::HandleEvents>(this));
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

    // Plain lines only: a line for each new failure of an active record.
    void ReportFailures() {
        if (_terminal) {
            return;
        }
        for (const auto& record : _queue.ActiveDownloads()) {
            const auto failure = FailureOf(_service, *record);
            const int attempts = failure ? failure->Attempts : 0;
            if (attempts == _reportedAttempts[record->Id()]) {
                continue;
            }
            _reportedAttempts[record->Id()] = attempts;
            if (failure) {
                std::cout << record->Id() << " " << FailingText(failure->Reason, failure->RetryIn)
                          << std::endl;
            }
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
            const int filled = static_cast<int>(Clamped(record->Progress()) * kBarWidth);
            const auto failure = FailureOf(_service, *record);
            out += "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                   Percent(record->Progress()) + " " + record->Id() +
                   (failure ? "  " + FailingText(failure->Reason, failure->RetryIn) : "") + "\n";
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
    DownloadService& _service;
    bool _terminal;
    std::map<std::string, int> _reportedAttempts;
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

// True when no remaining record can finish: every active one keeps failing for good and the
// waiting ones cannot start (behind them, or refused by the queue, which leaves them queued).
bool FailsForGood(const DownloadControlCenter& aQueue, DownloadService& aService) {
    const auto& active = aQueue.ActiveDownloads();
    if (active.empty()) {
        return !aQueue.QueuedDownloads().empty();
    }
    for (const auto& record : active) {
        const auto failure = FailureOf(aService, *record);
        if (!failure || !failure->Permanent || failure->Attempts < kAttemptsBeforeGivingUp) {
            return false;
        }
    }
    return aQueue.QueuedDownloads().empty() ||
           static_cast<int>(active.size()) >= aQueue.MaxActiveDownloads;
}

void PrintSummary(const DownloadControlCenter& aQueue, DownloadService& aService,
                  const DownloadableListConfig& aConfig) {
    std::cout << "\nsummary:\n";
    for (const auto& entry : aConfig.Downloadables) {
        const ManagedDownload* record = aQueue.GetDownloadById(entry.Id);
        std::string state = "not requested (internal file)";
        if (record != nullptr) {
            const auto failure = FailureOf(aService, *record);
            state = IsFinished(aQueue, entry.Id) ? "finished"
                    : record->IsQueued()         ? "waiting"
                    : failure ? "downloading " + Percent(record->Progress()) + ", " +
                                    FailingText(failure->Reason, failure->RetryIn)
                              : "downloading " + Percent(record->Progress());
        }
        std::cout << "  " << entry.Id << ": " << state;
        if (auto path = DownloadControlCenter::GetExternalFilePath(entry.fileName)) {
            std::cout << ", " << std::filesystem::file_size(*path) << " bytes at " << *path;
        }
        std::cout << "\n";
    }
}

std::string TransferState(const DownloadRecordStore::Records& aTransfers, std::int64_t aId) {
    auto found = aTransfers.find(aId);
    if (found == aTransfers.end()) {
        return "";
    }
    const auto& transfer = found->second;
    if (transfer.Done) {
        return ", complete";
    }
    std::string state =
        ", " + std::to_string(transfer.BytesDone) + " of " +
        (transfer.TotalBytes < 0 ? std::string("?") : std::to_string(transfer.TotalBytes)) +
        " bytes";
    if (!transfer.LastError.empty()) {
        const auto now =
            std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
        state += ", " + FailingText(transfer.LastError, static_cast<double>(std::max<std::int64_t>(
                                                            0, transfer.RetryAt - now)));
    }
    return state;
}

void PrintStoredList(const std::string& aKey, const nlohmann::json& aSettings,
                     const DownloadRecordStore::Records& aTransfers) {
    std::cout << aKey << ":";
    if (!aSettings.contains(aKey) || !aSettings[aKey].is_string()) {
        std::cout << " none stored\n";
        return;
    }
    const std::string text = aSettings[aKey].get<std::string>();
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_null()) {
        std::cout << " empty\n";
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
                  << TransferState(aTransfers, record->DownloadId()) << "  "
                  << record->Destination() << "\n";
    }
}

} // namespace

DownloadsCommand::DownloadsCommand(CLI::App& aApp)
    : _command(aApp.add_subcommand(kName, kDescription)) {
    _command->add_option("--config", _configFile, "download list (JSON)")->check(CLI::ExistingFile);
    _command->add_option("--data-dir", _dataDir, "persistent data folder");
    _command->add_option("--wifi", _wifi, "the Wi-Fi switch of the download service")
        ->check(CLI::IsMember({"on", "off"}));
    _command->add_flag("--status", _status, "print the stored download records and exit");
}

int DownloadsCommand::Run() {
    if (_status) {
        return PrintStatus();
    }
    if (!_dataDir.empty()) {
        Engine::Platform::SetPersistentDataPath(std::filesystem::absolute(_dataDir).string());
    }
    if (_configFile.empty()) {
        std::cerr << "ostmere downloads: give --config FILE (or --status)\n";
        return 2;
    }
    return RunQueue();
}

// Reads the files as they are, without the stored settings' own loading, which would move an
// unreadable file aside: the status changes nothing.
int DownloadsCommand::PrintStatus() const {
    const std::filesystem::path folder = _dataDir.empty()
                                             ? Engine::Platform::ChosenDataPath()
                                             : std::filesystem::absolute(_dataDir).string();
    std::cout << "data folder: " << folder.string() << "\n";
    std::string text;
    nlohmann::json settings = nlohmann::json::object();
    const auto settingsFile = folder / Engine::StoredSettings::FILE_NAME;
    if (Engine::ReadTextFile(settingsFile, text)) {
        settings = nlohmann::json::parse(text, nullptr, false);
        if (!settings.is_object()) {
            std::cout << "stored settings " << settingsFile.string() << " cannot be read\n";
            settings = nlohmann::json::object();
        }
    }
    DownloadRecordStore::Contents transfers;
    if (Engine::ReadTextFile(folder / "downloads.json", text)) {
        DownloadRecordStore::Parse(text, transfers);
    }
    PrintStoredList(DownloadControlCenter::STORED_MANAGED_DOWNLOADS, settings, transfers.Downloads);
    PrintStoredList(DownloadControlCenter::STORED_FINISHED_MANAGED_DOWNLOADS, settings,
                    transfers.Downloads);
    return 0;
}

int DownloadsCommand::RunQueue() {
    std::string error;
    auto config = DownloadableListConfig::LoadFile(_configFile, error);
    if (!config) {
        std::cerr << "ostmere downloads: " << error << "\n";
        return 2;
    }

    DesktopDownloadHelper helper;
    if (!helper.IsRunning()) {
        return 2;
    }
    DownloadService& service = helper.Service();
    service.SetWifiConnected(_wifi == "on");
    Engine::GameObject& object = Engine::SceneManager::Current().CreateObject("Downloads");
    object.SetActive(false);
    auto& queue = object.AddComponent<DownloadControlCenter>();
    queue.DownloadablesConfig = config;
    queue.MaxActiveDownloads = config->MaxActiveDownloads.value_or(queue.MaxActiveDownloads);
    ProgressReport report(queue, service, isatty(STDOUT_FILENO) != 0);
    object.SetActive(true);

    gInterrupted = 0;
    auto previousHandler = std::signal(SIGINT, OnInterrupt);
    auto last = std::chrono::steady_clock::now();
    bool started = false;
    bool givenUp = false;
    std::uint64_t changes = 0;
    while (gInterrupted == 0 && !(started && AllFinished(queue, *config)) && !givenUp) {
        const auto now = std::chrono::steady_clock::now();
        const float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        Engine::FrameLoop::Step(std::min(delta, Engine::FrameLoop::kMaxDelta));
        if (!started) {
            // The queue's start has asked for every file it knows of.
            service.CancelOrphans();
            started = true;
        }
        report.ReportFailures();
        report.Draw(false);
        givenUp = FailsForGood(queue, service);
        // A transfer that ends wakes the loop, so its end is seen at once, not at the next poll.
        const auto seen = service.WaitForChange(changes, kFramePause);
        if (seen != changes) {
            changes = seen;
            queue.PollNow();
        }
    }
    std::signal(SIGINT, previousHandler);
    const bool interrupted = gInterrupted != 0;
    queue.SaveDownloads();
    const bool stored = Engine::StoredSettings::Save() && queue.StoresDownloads();
    report.Draw(true);
    PrintSummary(queue, service, *config);
    const std::string resumes = stored ? "the queue is stored and resumes on the next run"
                                       : "the queue could not be stored (see the warnings "
                                         "above); the next run starts from what was stored before";
    if (givenUp) {
        std::cout << "gave up: every remaining download fails for good (after "
                  << kAttemptsBeforeGivingUp << " attempts each) or cannot start; " << resumes
                  << "\n";
    } else if (interrupted) {
        std::cout << "interrupted: " << resumes << "\n";
    }
    Engine::SceneManager::Unload();
    return interrupted || givenUp ? 1 : 0;
}
