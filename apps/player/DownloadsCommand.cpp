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
#include "framework/BusListeners.h"
#include "framework/ManagedDownloadEvents.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

using namespace Korvel::DownloadManagement;

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int aSignal) {
    gStopSignal = aSignal;
}

// The signals that stop a run as Ctrl-C does, each with its conventional exit code 128 + n.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

constexpr double kFramePause = 0.033;   // seconds between frames, unless a transfer ends
constexpr double kRedrawInterval = 0.2; // seconds between progress bar redraws
// Failures that retrying will not mend (a 404, a bad scheme, a certificate that is not
// trusted) are tried this often before the run gives up on the file.
constexpr int kAttemptsBeforeGivingUp = 3;

double Clamped(double aProgress) {
    return std::clamp(aProgress, 0.0, 1.0);
}

// The cast cuts off instead of rounding, so 0.999 shows 99% and 100% appears only at full
// progress.
std::string Percent(double aProgress) {
    return std::to_string(static_cast<int>(Clamped(aProgress) * 100.0)) + "%";
}

std::string ClockTimeIn(double aSeconds) {
    const std::time_t at =
        std::time(nullptr) + static_cast<std::time_t>(std::ceil(std::max(0.0, aSeconds)));
    std::tm local{};
    localtime_r(&at, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::string FailingText(const std::string& aReason, double aRetryInSeconds) {
    return "failing: " + aReason + ", retry in " +
           std::to_string(static_cast<long long>(std::ceil(aRetryInSeconds))) + " s (at " +
           ClockTimeIn(aRetryInSeconds) + ")";
}

// A negative id means that the record has no transfer yet, so there is nothing to ask the service
// about.
std::optional<DownloadService::Failure> FailureOf(DownloadService& aService,
                                                  const ManagedDownload& aRecord) {
    return aRecord.DownloadId() >= 0 ? aService.FailureOf(aRecord.DownloadId()) : std::nullopt;
}

// What the run decides about each file that keeps failing: a file is given up on once retrying
// cannot help (a permanent failure, kAttemptsBeforeGivingUp times) or has not helped for
// RetryFor seconds without a byte of progress. A server that says it is busy (408, 429, 503)
// is waited for: it recovers by itself.
class GivingUp {
public:
    explicit GivingUp(double aRetryForSeconds) : _retryFor(aRetryForSeconds) {}

    // Looks at every active record; true when one was newly given up on.
    bool Update(const DownloadControlCenter& aQueue, DownloadService& aService) {
        const auto now = std::chrono::steady_clock::now();
        bool newly = false;
        for (const auto& record : aQueue.ActiveDownloads()) {
            if (_givenUp.contains(record->Id())) {
                continue;
            }
            const auto failure = FailureOf(aService, *record);
            auto& streak = _streaks[record->Id()];
            if (!failure || failure->Attempts < streak.Attempts) {
                streak = {};
            }
            if (!failure) {
                continue;
            }
            if (streak.Attempts == 0) {
                streak.Since = now;
            }
            streak.Attempts = failure->Attempts;
            const double failingFor = std::chrono::duration<double>(now - streak.Since).count();
            const bool hopeless =
                !failure->Busy && (failure->Permanent ? failure->Attempts >= kAttemptsBeforeGivingUp
                                                      : failingFor >= _retryFor);
            if (hopeless) {
                _givenUp[record->Id()] = failure->Reason;
                newly = true;
            }
        }
        return newly;
    }

    std::size_t Count() const { return _givenUp.size(); }
    // The reason a file was given up on; none while it is not.
    std::optional<std::string> ReasonFor(const std::string& aId) const {
        auto found = _givenUp.find(aId);
        return found == _givenUp.end() ? std::nullopt : std::optional(found->second);
    }

private:
    struct Streak {
        int Attempts = 0;
        std::chrono::steady_clock::time_point Since{};
    };
    double _retryFor;
    std::map<std::string, Streak> _streaks;
    std::map<std::string, std::string> _givenUp;
};

// Shows what the queue announces: bars of the active records on a terminal, lines otherwise.
// A failure is shown once, and again only when its reason changes.
class ProgressReport {
public:
    ProgressReport(const DownloadControlCenter& aQueue, DownloadService& aService, bool aTerminal)
        : _queue(aQueue), _service(aService), _terminal(aTerminal) {
        _listeners.Add(
            {&ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED,
             &ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED,
             &ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE,
             &ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED,
             &ManagedDownloadEvents::MANAGED_DOWNLOAD_DISCONNECTED},
            Korvel::Events::GameEventDelegate::Bind<&ProgressReport::HandleEvents>(this));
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
    // The queue outlives the report and may still announce records, at its destruction too.
    ~ProgressReport() {
        _listeners.RemoveAll();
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
        if (aEventType != ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE || !_terminal) {
            Print(line);
        }
    }

    // A line for each failure of an active record whose reason is new for it.
    void ReportFailures(const GivingUp& aGivingUp) {
        for (const auto& record : _queue.ActiveDownloads()) {
            const auto failure = FailureOf(_service, *record);
            auto& shown = _shownReason[record->Id()];
            if (!failure) {
                shown.clear();
                continue;
            }
            if (failure->Reason == shown || aGivingUp.ReasonFor(record->Id())) {
                continue;
            }
            shown = failure->Reason;
            Print(record->Id() + " " + FailingText(failure->Reason, failure->RetryIn) +
                  (failure->Busy ? "; the server says it is busy, so this run waits for it" : ""));
        }
    }

    void Print(const std::string& aLine) {
        if (_terminal) {
            _pending.push_back(aLine);
        } else {
            std::cout << aLine << std::endl;
        }
    }

    // Terminal only: redraws the bars, at most every kRedrawInterval seconds unless aNow.
    void Draw(bool aNow, const GivingUp& aGivingUp) {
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
            if (aGivingUp.ReasonFor(record->Id())) {
                continue;
            }
            const int filled = static_cast<int>(Clamped(record->Progress()) * kBarWidth);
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
    DownloadService& _service;
    bool _terminal;
    std::map<std::string, std::string> _shownReason;
    int _sink = 0;
    Korvel::Events::BusListeners _listeners;
    int _drawnBars = 0;
    std::vector<std::string> _pending;
    std::map<std::string, int> _lastStep;
    std::chrono::steady_clock::time_point _lastDraw{};
};

enum class Outcome { RUNNING, ALL_THERE, CANNOT_FINISH };

// Where each configured file stands, looked up by id. The files found missing at the start
// (finished records whose file has been removed since) stay missing: the queue does not fetch
// a finished file again, and a file that finishes during the run is in place.
class FileStates {
public:
    FileStates(const DownloadControlCenter& aQueue, const DownloadableListConfig& aConfig)
        : _queue(aQueue), _config(aConfig) {
        for (const auto& record : aQueue.FinishedDownloads()) {
            const auto* entry = FindEntry(record->Id());
            if (entry && !DownloadControlCenter::GetExternalFilePath(entry->fileName)) {
                _missing.insert(record->Id());
            }
        }
    }

    bool IsFinished(const std::string& aId) {
        Refresh();
        return _finished.contains(aId);
    }
    bool IsMissing(const std::string& aId) const { return _missing.contains(aId); }

    // ALL_THERE when every configured non-internal file is finished and in place;
    // CANNOT_FINISH when none left can get there: each is missing, given up on, or waits for
    // a slot that no transfer will free.
    Outcome OutcomeOf(const GivingUp& aGivingUp) {
        Refresh();
        bool allThere = true;
        bool anyMayFinish = false;
        const bool slotMayFree = _queue.ActiveDownloads().size() > aGivingUp.Count();
        for (const auto& entry : _config.Downloadables) {
            if (entry.InternalFile || (_finished.contains(entry.Id) && !IsMissing(entry.Id))) {
                continue;
            }
            allThere = false;
            const ManagedDownload* record = _queue.GetDownloadById(entry.Id);
            if (record == nullptr || (!IsMissing(entry.Id) && !aGivingUp.ReasonFor(entry.Id) &&
                                      (record->IsActive() || slotMayFree))) {
                anyMayFinish = true;
                break;
            }
        }
        return allThere       ? Outcome::ALL_THERE
               : anyMayFinish ? Outcome::RUNNING
                              : Outcome::CANNOT_FINISH;
    }

private:
    const DownloadableConfig* FindEntry(const std::string& aId) const {
        for (const auto& entry : _config.Downloadables) {
            if (entry.Id == aId) {
                return &entry;
            }
        }
        return nullptr;
    }

    // Records only ever join the finished list, so its new tail is all there is to add.
    void Refresh() {
        const auto& finished = _queue.FinishedDownloads();
        for (; _finishedSeen < finished.size(); ++_finishedSeen) {
            _finished.insert(finished[_finishedSeen]->Id());
        }
    }

    const DownloadControlCenter& _queue;
    const DownloadableListConfig& _config;
    std::unordered_set<std::string> _finished;
    std::size_t _finishedSeen = 0;
    std::set<std::string> _missing;
};

std::string StateOf(const DownloadControlCenter& aQueue, DownloadService& aService,
                    const DownloadableConfig& aEntry, const GivingUp& aGivingUp,
                    FileStates& aFiles) {
    const ManagedDownload* record = aQueue.GetDownloadById(aEntry.Id);
    if (record == nullptr) {
        return "not requested (internal file)";
    }
    if (aFiles.IsMissing(aEntry.Id)) {
        return "missing: finished earlier, but its file has been removed; a finished file is not "
               "fetched again (remove " +
               Engine::StoredSettings::FilePath() + " to start the queue over)";
    }
    if (aFiles.IsFinished(aEntry.Id)) {
        return "finished";
    }
    if (auto reason = aGivingUp.ReasonFor(aEntry.Id)) {
        return "gave up: " + *reason;
    }
    if (record->IsQueued()) {
        return "waiting";
    }
    const auto failure = FailureOf(aService, *record);
    return "downloading " + Percent(record->Progress()) +
           (failure ? ", " + FailingText(failure->Reason, failure->RetryIn) : "");
}

void PrintSummary(const DownloadControlCenter& aQueue, DownloadService& aService,
                  const DownloadableListConfig& aConfig, const GivingUp& aGivingUp,
                  FileStates& aFiles) {
    std::cout << "\nsummary:\n";
    for (const auto& entry : aConfig.Downloadables) {
        std::cout << "  " << entry.Id << ": "
                  << StateOf(aQueue, aService, entry, aGivingUp, aFiles);
        if (auto path = DownloadControlCenter::GetExternalFilePath(entry.fileName);
            path && aFiles.IsFinished(entry.Id)) {
            std::error_code error;
            std::cout << ", " << std::filesystem::file_size(*path, error) << " bytes at " << *path;
        }
        std::cout << "\n";
    }
}

// The transfers the stored queue names, as this list has them: a file the list no longer
// names belongs to another list and is left alone (paused, with its bytes); a URL the list
// gives anew is fetched from.
std::map<std::int64_t, DownloadService::OwnedTransfer>
ListedTransfers(const DownloadableListConfig& aConfig) {
    std::map<std::int64_t, DownloadService::OwnedTransfer> listed;
    for (auto [id, transfer] : DesktopDownloadHelper::StoredQueueTransfers()) {
        for (const auto& entry : aConfig.Downloadables) {
            if (entry.fileName == transfer.FileName) {
                transfer.Url = entry.URL;
                listed[id] = transfer;
            }
        }
    }
    return listed;
}

std::set<std::string> ListedFileNames(const DownloadableListConfig& aConfig) {
    std::set<std::string> names;
    for (const auto& entry : aConfig.Downloadables) {
        names.insert(entry.fileName);
    }
    return names;
}

// The text brings its own leading comma, so the caller can append it as it is; an id without a
// stored transfer, such as that of a record not started, adds nothing.
std::string TransferState(const DownloadRecordStore::Records& aTransfers, std::int64_t aId) {
    auto found = aTransfers.find(aId);
    if (found == aTransfers.end()) {
        return "";
    }
    const auto& transfer = found->second;
    if (transfer.Done) {
        return ", complete";
    }
    // A negative total means that the size is unknown: 1024 bytes done then reads "1024 of ?
    // bytes".
    std::string state =
        ", " + std::to_string(transfer.BytesDone) + " of " +
        (transfer.TotalBytes < 0 ? std::string("?") : std::to_string(transfer.TotalBytes)) +
        " bytes";
    if (!transfer.LastError.empty()) {
        // Dividing by one second gives whole seconds since the epoch, the scale on which RetryAt
        // is compared. A steady clock would not do, as its values mean nothing to a later run.
        const auto now =
            std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
        // A retry time that has already passed counts as 0 s: RetryAt 100 with now 130 gives -30,
        // raised to 0.
        state += ", " + FailingText(transfer.LastError, static_cast<double>(std::max<std::int64_t>(
                                                            0, transfer.RetryAt - now)));
    }
    return state;
}

void PrintStoredList(const std::string& aKey, const nlohmann::json& aSettings,
                     const DownloadRecordStore::Records& aTransfers) {
    std::cout << aKey << ":";
    // The setting is a string that itself contains JSON, hence the second parse below. A missing
    // key and a value of another type are both treated as not stored.
    if (!aSettings.contains(aKey) || !aSettings[aKey].is_string()) {
        std::cout << " none stored\n";
        return;
    }
    const std::string text = aSettings[aKey].get<std::string>();
    // With exceptions off, broken text gives a discarded value. That is neither null nor an array,
    // so it ends up in the unreadable case with its raw text shown.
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
            // A record that cannot be read is shown with its reason and skipped, so the rest of
            // the list still appears.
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
    _command
        ->add_option("--retry-for", _retryFor,
                     "seconds a file that keeps failing is retried before the run gives up on it")
        ->check(CLI::Range(1.0, 1e6));
}

int DownloadsCommand::Run() {
    if (_status) {
        return PrintStatus();
    }
    if (!_dataDir.empty()) {
        // Comes before the queue and the service are created, so that both start with the chosen
        // folder. The path is made absolute, so a later change of working directory cannot shift
        // it.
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
    DownloadRecordStore::Peek(folder / "downloads.json", transfers);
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
    const int maxActive = config->MaxActiveDownloads.value_or(2);

    DownloadService::Options options;
    options.Owner = ListedTransfers(*config);
    options.MaxActiveTransfers = std::max(options.MaxActiveTransfers, maxActive);
    options.LogFailures = false; // the report shows each failure once
    DesktopDownloadHelper helper({}, options);
    if (!helper.IsRunning()) {
        return 2;
    }
    DownloadService& service = helper.Service();
    service.SetWifiConnected(_wifi == "on");
    Engine::GameObject& object = Engine::SceneManager::Current().CreateObject("Downloads");
    object.SetActive(false);
    auto& queue = object.AddComponent<DownloadControlCenter>();
    queue.DownloadablesConfig = config;
    queue.MaxActiveDownloads = maxActive;
    ProgressReport report(queue, service, isatty(STDOUT_FILENO) != 0);
    object.SetActive(true);
    if (_wifi == "off") {
        report.Print("waiting for Wi-Fi (--wifi off): nothing is fetched and every transfer stays "
                     "paused; Ctrl-C stops, keeping the queue for a run with --wifi on");
    }

    gStopSignal = 0;
    std::map<int, void (*)(int)> previousHandlers;
    for (int signal : kStopSignals) {
        previousHandlers[signal] = std::signal(signal, OnStopSignal);
    }
    // A reader that goes away (`| head`) must not end the run unsaved: writes fail instead.
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    GivingUp givingUp(_retryFor);
    auto last = std::chrono::steady_clock::now();
    bool started = false;
    bool stdoutLost = false;
    std::uint64_t changes = 0;
    std::optional<FileStates> files;
    Outcome outcome = Outcome::RUNNING;
    while (gStopSignal == 0 && outcome == Outcome::RUNNING) {
        const auto now = std::chrono::steady_clock::now();
        const float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        Engine::FrameLoop::Step(std::min(delta, Engine::FrameLoop::kMaxDelta));
        if (!started) {
            // The queue's start has asked for every file it knows of.
            service.CancelOrphans(ListedFileNames(*config));
            files.emplace(queue, *config);
            started = true;
        }
        if (givingUp.Update(queue, service)) {
            // A file given up on no longer holds one of the slots: the next file starts.
            queue.MaxActiveDownloads = maxActive + static_cast<int>(givingUp.Count());
            queue.StartDownloads();
        }
        report.ReportFailures(givingUp);
        report.Draw(false, givingUp);
        if (!std::cout && !stdoutLost) {
            stdoutLost = true;
            std::cerr << "ostmere downloads: the output cannot be written (" << std::strerror(errno)
                      << "); the downloads go on without it\n";
        }
        outcome = files->OutcomeOf(givingUp);
        // A transfer that ends wakes the loop, so its end is seen at once, not at the next poll.
        const auto seen = service.WaitForChange(changes, kFramePause);
        if (seen != changes) {
            changes = seen;
            queue.PollNow();
        }
    }
    for (const auto& [signal, handler] : previousHandlers) {
        std::signal(signal, handler);
    }
    std::signal(SIGPIPE, previousPipe);
    const int stopSignal = gStopSignal;
    queue.SaveDownloads();
    const bool stored = Engine::StoredSettings::Save() && queue.StoresDownloads();
    report.Draw(true, givingUp);
    if (!files) {
        files.emplace(queue, *config); // stopped before the first frame
    }
    PrintSummary(queue, service, *config, givingUp, *files);
    const std::string resumes = stored ? "the queue is stored and resumes on the next run"
                                       : "the queue could not be stored (see the warnings "
                                         "above); the next run starts from what was stored before";
    if (stopSignal != 0) {
        std::cout << "stopped by " << sigabbrev_np(stopSignal) << ": " << resumes << std::endl;
    } else if (outcome == Outcome::CANNOT_FINISH) {
        std::cout << "gave up: no remaining download can finish (see the summary); " << resumes
                  << std::endl;
    }
    Engine::SceneManager::Unload();
    if (stopSignal != 0) {
        return 128 + stopSignal;
    }
    return outcome == Outcome::ALL_THERE && stored ? 0 : 1;
}
