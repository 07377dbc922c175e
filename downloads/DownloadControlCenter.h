#pragma once

#include "downloads/DownloadableListConfig.h"
#include "downloads/ManagedDownload.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "framework/BusListeners.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::DownloadManagement {

// Keeps every configured content file downloaded once, highest priority first, with at most
// MaxActiveDownloads new transfers at a time (transfers restored from an earlier run always
// resume), through the download bridge. Records move queue -> active -> finished; the queue
// and the finished list are stored as compact JSON under STORED_MANAGED_DOWNLOADS and
// STORED_FINISHED_MANAGED_DOWNLOADS. Every change is announced with ManagedDownloadEvents.
//
// Guards of our own: a file name that is not a plain name (IsPlainFileName), and a stored
// destination that is not "file://<download folder>/<plain name>", are refused with a warning
// (the record, if any, stays where it is). A stored destination in another folder whose file
// name is the configured one is moved to the current download folder (the data folder was
// moved or copied), with an info line. A stored record whose source is not the configured URL
// takes the configured one (unless finished), with an info line. Stored records of ids that the
// configuration does not name belong to another list on the same data folder: they are kept as
// they are and stored back, never started. Stored text that is not what SaveDownloads writes and
// repeated ids are skipped with a warning; the text of such a key is first copied to
// "<key>.unreadable" (or "<key>.unreadable-N") in the stored settings, and nothing is stored
// this run if that copy cannot be written. Both keys are written in one write, and the saves of
// a burst of changes are gathered: at most one per SAVE_INTERVAL.
class DownloadControlCenter : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    static constexpr float WIFI_POLL_INTERVAL = 4.0f;     // seconds, scaled
    static constexpr float PROGRESS_POLL_INTERVAL = 1.0f; // seconds, scaled
    static constexpr float SAVE_INTERVAL = 0.5f;          // seconds, scaled: saves gathered
    static inline const std::string STORED_MANAGED_DOWNLOADS = "ManagedDownloads";
    static inline const std::string STORED_FINISHED_MANAGED_DOWNLOADS = "FinishedDownloads";

    std::shared_ptr<DownloadableListConfig> DownloadablesConfig; // none: the queue does nothing
    int MaxActiveDownloads = 2;

    // The first controller created and not yet destroyed; never creates one.
    static DownloadControlCenter* Ins();
    static DownloadControlCenter* GetSingleton() { return Ins(); }
    bool Connected() const { return _connected; }

    void Awake() override;
    void OnDestroy() override;
    // LoadDownloads, UpdateDownloadedState, CheckWifi, StartDownloads, EnqueueAll, PollWifi.
    void Start() override;

    // QUEUE_MANAGED_DOWNLOAD with a string id: QueueNewDownload.
    void HandleEvents(const std::string& aEventType, const std::any& aData);

    // The existing record for aId, else a new queued one; nullptr (with a warning) for an id
    // with no configured downloadable or an unsafe file name.
    ManagedDownload* QueueNewDownload(const std::string& aId);
    void AddDownloadToQueue(ManagedDownload& aDownload);
    // Starts queued records while fewer than MaxActiveDownloads are active, and every record
    // the service already knows; saves; polls the active ones (first pass at once).
    void StartDownloads();
    ManagedDownload& StartDownload(ManagedDownload& aDownload);
    void TrackDownload(ManagedDownload& aManagedDownload);
    void FlagDownloadAsFinished(ManagedDownload& aManagedDownload);
    void OnDownloadUpdate(ManagedDownload& aDownload);
    void OnFinished(ManagedDownload& aDownload);

    // Active, else queued, else finished; nullptr when none has that id.
    ManagedDownload* GetDownloadById(const std::string& aId) const;
    // True when the file is at its destination and the record finished (moving it there).
    bool CheckDownloadFinishedById(const std::string& aId);
    static std::optional<std::string> GetExternalFilePath(const std::string& aFileName);

    void EnqueueAll();
    void UpdateDownloadedState();
    void LoadDownloads();
    void SaveDownloads();
    void CheckWifi();
    void NotifyNoConnection();
    void RestoreDownloadStates();

    Engine::Routine PollManagedDownloads(); // every PROGRESS_POLL_INTERVAL while any is active
    Engine::Routine PollWifi();             // CheckWifi every WIFI_POLL_INTERVAL, for ever
    // One polling pass now, for an owner that learnt that a transfer ended; the routine's
    // rhythm stays as it is.
    void PollNow();

    using Records = std::vector<std::shared_ptr<ManagedDownload>>;
    const Records& ActiveDownloads() const { return _activeDownloads; }
    const Records& FinishedDownloads() const { return _finishedDownloads; }
    const Records& QueuedDownloads() const { return _queuedDownloads; }
    // False when unreadable stored text could not be kept aside: nothing is stored this run.
    bool StoresDownloads() const { return !_saveBlocked; }
    // The stored form of a list: "null" when empty.
    static std::string ToStoredText(const Records& aRecords);

    static void ResetInstance(); // process reset only

private:
    static DownloadControlCenter* _instance;

    DownloadableConfig* FindConfig(const std::string& aId) const;
    bool HasSafeDestination(const ManagedDownload& aDownload) const;
    // One pass of the progress routine; true when a record finished (the pass stops there).
    bool CheckActiveDownloads();
    std::shared_ptr<ManagedDownload>
    InCurrentFolder(const std::shared_ptr<ManagedDownload>& aRecord,
                    const DownloadableConfig& aConfig);
    void SortQueue();
    // SaveDownloads now, or at the end of the current SAVE_INTERVAL when one ran in it.
    void SaveSoon();
    Engine::Routine GatherSaves();
    void Send(const std::string& aEventType, ManagedDownload& aDownload);
    // Reads one stored key, skipping what cannot be used (see the class comment).
    Records ReadStored(const std::string& aKey, const Records& aAlreadyRead, Records& aOtherLists);
    std::shared_ptr<ManagedDownload> AsListed(const std::shared_ptr<ManagedDownload>& aRecord,
                                              const DownloadableConfig& aConfig, bool aFinished);
    std::string KeepAside(const std::string& aKey, const std::string& aText);

    Records _finishedDownloads;
    Records _queuedDownloads;
    Records _activeDownloads;
    // Stored records of downloadables this configuration does not name, kept as they are.
    Records _otherManaged;
    Records _otherFinished;
    bool _connected = true;
    bool _saveBlocked = false; // set when unreadable stored text could not be kept aside
    bool _savePending = false;
    bool _saveRoutineRunning = false;
    Events::BusListeners _listeners;
};

} // namespace Korvel::DownloadManagement
