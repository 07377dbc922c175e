#include "downloads/DownloadControlCenter.h"

#include "downloads/DownloadManager.h"
#include "downloads/PlainFileName.h"
#include "downloads/RedactedUrl.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/StoredSettings.h"
#include "framework/EventDispatcher.h"
#include "framework/ManagedDownloadEvents.h"
#include "framework/Payload.h"

#include <algorithm>

namespace Korvel::DownloadManagement {

// Points to the first instance that woke and owns nothing; OnDestroy or a process reset clears it.
DownloadControlCenter* DownloadControlCenter::_instance = nullptr;

namespace {
const bool kReset = Engine::ProcessState::OnReset([] { DownloadControlCenter::ResetInstance(); });

const std::string kFilePrefix = "file://";

// Compares addresses, not ids: another record with the same id does not count.
bool Contains(const DownloadControlCenter::Records& aRecords, const ManagedDownload& aRecord) {
    return std::any_of(aRecords.begin(), aRecords.end(),
                       [&](const auto& aEntry) { return aEntry.get() == &aRecord; });
}

// Erasing may drop the last shared pointer, so a caller that goes on using the record must hold
// one itself.
void Remove(DownloadControlCenter::Records& aRecords, const ManagedDownload& aRecord) {
    std::erase_if(aRecords, [&](const auto& aEntry) { return aEntry.get() == &aRecord; });
}

// The pointer is good only while some list or caller still holds the record.
ManagedDownload* FindById(const DownloadControlCenter::Records& aRecords, const std::string& aId) {
    for (const auto& record : aRecords) {
        if (record->Id() == aId) {
            return record.get();
        }
    }
    return nullptr;
}
} // namespace

void DownloadControlCenter::ResetInstance() {
    _instance = nullptr;
}

DownloadControlCenter* DownloadControlCenter::Ins() {
    return _instance;
}

void DownloadControlCenter::Awake() {
    if (_instance == nullptr) {
        _instance = this;
    }
    _listeners.Add({&ManagedDownloadEvents::QUEUE_MANAGED_DOWNLOAD},
                   Events::GameEventDelegate::Bind<&DownloadControlCenter::HandleEvents>(this));
}

void DownloadControlCenter::OnDestroy() {
    if (_savePending) {
        SaveDownloads();
    }
    _listeners.RemoveAll();
    if (_instance == this) {
        _instance = nullptr;
    }
}

// The order matters. Loading comes first because the other steps look records up in the lists;
// complete files are settled before StartDownloads so that they take no slot; and the stored
// downloads get their slots before EnqueueAll adds new ones. The early return also protects
// UpdateDownloadedState and EnqueueAll, which use DownloadablesConfig without a test.
void DownloadControlCenter::Start() {
    if (!DownloadablesConfig) {
        Engine::Log::Warning("DownloadControlCenter: no DownloadablesConfig is set; nothing is "
                             "downloaded and the stored downloads are left as they are",
                             this);
        return;
    }
    LoadDownloads();
    UpdateDownloadedState();
    CheckWifi();
    StartDownloads();
    EnqueueAll();
    Engine::Routines::Start(*this, PollWifi());
}

void DownloadControlCenter::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == ManagedDownloadEvents::QUEUE_MANAGED_DOWNLOAD) {
        QueueNewDownload(Events::PayloadAs<std::string>(aData).value_or(""));
    }
}

// An id that is already active, queued or finished gets its existing record back, so repeated
// calls add nothing. Null means that the id is not configured or its file name was refused. A new
// record may already be active on return, because StartDownloads runs before that.
ManagedDownload* DownloadControlCenter::QueueNewDownload(const std::string& aId) {
    if (ManagedDownload* existing = GetDownloadById(aId)) {
        return existing;
    }
    const DownloadableConfig* config = FindConfig(aId);
    if (config == nullptr) {
        Engine::Log::Warning("DownloadControlCenter: cannot queue \"" + aId +
                                 "\": no downloadable in DownloadablesConfig has this Id",
                             this);
        return nullptr;
    }
    if (!IsPlainFileName(config->fileName)) {
        Engine::Log::Warning("DownloadControlCenter: cannot queue \"" + aId +
                                 "\": its fileName \"" + config->fileName +
                                 "\" is not a plain file name inside the download folder "
                                 "(not \".\" or \"..\", no \"/\" or \"\\\")",
                             this);
        return nullptr;
    }
    // The -1 stands for "no transfer yet" and makes StartDownload ask for one.
    auto record = std::make_shared<ManagedDownload>(
        aId, config->URL,
        kFilePrefix +
            DownloadManager::GetSingleton().GetDefaultAbsoluteStoragePath(config->fileName),
        config->description, config->Priority, -1, false);
    AddDownloadToQueue(*record);
    Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED, *record);
    StartDownloads();
    return record.get();
}

// The record must already belong to a shared_ptr, or shared_from_this throws.
void DownloadControlCenter::AddDownloadToQueue(ManagedDownload& aDownload) {
    aDownload.SetIsQueued(true);
    _queuedDownloads.push_back(aDownload.shared_from_this());
    SortQueue();
}

void DownloadControlCenter::StartDownloads() {
    SortQueue();
    // Records only move from the queue to the other lists during the pass, never die, so plain
    // pointers hold them; once no slot is free only restored transfers are left to look at.
    std::vector<ManagedDownload*> pass;
    pass.reserve(_queuedDownloads.size());
    std::size_t restoredLeft = 0;
    for (const auto& record : _queuedDownloads) {
        pass.push_back(record.get());
        restoredLeft += record->DownloadId() >= 0 ? 1 : 0;
    }
    std::vector<ManagedDownload*> taken;
    for (ManagedDownload* record : pass) {
        const bool slotFree = static_cast<int>(_activeDownloads.size()) < MaxActiveDownloads;
        const bool restored = record->DownloadId() >= 0;
        restoredLeft -= restored ? 1 : 0;
        if (!(slotFree || restored) || !HasSafeDestination(*record)) {
            if (!slotFree && restoredLeft == 0) {
                break;
            }
            continue;
        }
        taken.push_back(record);
        StartDownload(*record);
    }
    for (const auto& record : taken) {
        Remove(_queuedDownloads, *record);
    }
    SaveSoon();
    if (!_activeDownloads.empty()) {
        Engine::Routines::Start(*this, PollManagedDownloads());
    }
}

// Checks neither the limit nor the destination; StartDownloads does both beforehand. A download
// whose file is complete goes straight to the finished list and sends its end event without ever
// being active.
ManagedDownload& DownloadControlCenter::StartDownload(ManagedDownload& aDownload) {
    if (CheckDownloadFinishedById(aDownload.Id())) {
        FlagDownloadAsFinished(aDownload);
        Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED, aDownload);
        return aDownload;
    }
    // Any other id comes from an earlier run, and that transfer is followed instead of a new one
    // being requested.
    if (aDownload.DownloadId() == -1) {
        DownloadManager::GetSingleton().StartManagedDownload(aDownload);
    }
    TrackDownload(aDownload);
    Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED, aDownload);
    return aDownload;
}

// Call it once per record: the callbacks are appended, so a second call would send each event
// twice. They capture this object, so the record must not report after it is gone.
void DownloadControlCenter::TrackDownload(ManagedDownload& aManagedDownload) {
    _activeDownloads.push_back(aManagedDownload.shared_from_this());
    aManagedDownload.SetIsQueued(false);
    aManagedDownload.SetPollProgress(true);
    aManagedDownload.DownloadProgressUpdateEvent.push_back(
        [this](ManagedDownload& aRecord) { OnDownloadUpdate(aRecord); });
    aManagedDownload.DownloadFinishedEvent.push_back(
        [this](ManagedDownload& aRecord) { OnFinished(aRecord); });
}

void DownloadControlCenter::FlagDownloadAsFinished(ManagedDownload& aManagedDownload) {
    // Keeps the record alive while it leaves the lists.
    const auto record = aManagedDownload.shared_from_this();
    Remove(_activeDownloads, *record);
    Remove(_queuedDownloads, *record);
    if (!Contains(_finishedDownloads, *record)) {
        _finishedDownloads.push_back(record);
    }
    SaveSoon();
}

void DownloadControlCenter::OnDownloadUpdate(ManagedDownload& aDownload) {
    Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE, aDownload);
}

// Listeners hear of the end while the record is still in the active list. It must leave that list
// before StartDownloads runs, or its slot would still count as taken.
void DownloadControlCenter::OnFinished(ManagedDownload& aDownload) {
    Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED, aDownload);
    FlagDownloadAsFinished(aDownload);
    StartDownloads();
}

ManagedDownload* DownloadControlCenter::GetDownloadById(const std::string& aId) const {
    if (ManagedDownload* active = FindById(_activeDownloads, aId)) {
        return active;
    }
    if (ManagedDownload* queued = FindById(_queuedDownloads, aId)) {
        return queued;
    }
    return FindById(_finishedDownloads, aId);
}

// Needs both a file at the configured path and a record that is in the finished list or reports a
// progress of exactly 1.0. With the file there, a queued record at 0.4 gives false, while one at
// 1.0 is moved to the finished list and gives true. So the check can change and save the lists. A
// finished record whose file is gone gives false but stays listed.
bool DownloadControlCenter::CheckDownloadFinishedById(const std::string& aId) {
    const DownloadableConfig* config = FindConfig(aId);
    if (config == nullptr || !IsPlainFileName(config->fileName)) {
        return false;
    }
    // Off the device no storage path is asked for; "-" is looked up in its place.
    const std::string path =
        DownloadManager::IsOnDevice()
            ? DownloadManager::GetSingleton().GetDefaultAbsoluteStoragePath(config->fileName)
            : "-";
    if (!Engine::Platform::FileExists(path)) {
        return false;
    }
    ManagedDownload* record = GetDownloadById(aId);
    if (record == nullptr) {
        return false;
    }
    const bool finished = Contains(_finishedDownloads, *record);
    if (!finished && record->GetProgress() != 1.0) {
        return false;
    }
    if (!finished) {
        FlagDownloadAsFinished(*record);
    }
    return true;
}

// Tells only that a file is there, not that its download has ended; CheckDownloadFinishedById
// looks at the record too.
std::optional<std::string>
DownloadControlCenter::GetExternalFilePath(const std::string& aFileName) {
    std::string path = DownloadManager::GetSingleton().GetDefaultAbsoluteStoragePath(aFileName);
    if (!Engine::Platform::FileExists(path)) {
        return std::nullopt;
    }
    return path;
}

// Sorts the configuration's own list in place. The order counts because each QueueNewDownload
// starts downloads at once, so the entries queued first take the free slots.
void DownloadControlCenter::EnqueueAll() {
    auto& downloadables = DownloadablesConfig->Downloadables;
    std::sort(downloadables.begin(), downloadables.end(),
              [](const auto& a, const auto& b) { return a.Priority > b.Priority; });
    // QueueNewDownload does not touch the configuration, so the entries stay in place.
    for (const auto& entry : downloadables) {
        if (!entry.InternalFile && GetDownloadById(entry.Id) == nullptr) {
            QueueNewDownload(entry.Id);
        }
    }
}

// Sends the end event for finished records of earlier runs too, so listeners hear of them on each
// start. The pointer stays good when the check moves the record, because the finished list then
// holds it.
void DownloadControlCenter::UpdateDownloadedState() {
    for (const auto& entry : DownloadablesConfig->Downloadables) {
        ManagedDownload* record = GetDownloadById(entry.Id);
        if (record != nullptr && CheckDownloadFinishedById(entry.Id)) {
            Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED, *record);
        }
    }
}

void DownloadControlCenter::LoadDownloads() {
    for (const auto& record : ReadStored(STORED_MANAGED_DOWNLOADS, {}, _otherManaged)) {
        AddDownloadToQueue(*record);
    }
    for (const auto& record :
         ReadStored(STORED_FINISHED_MANAGED_DOWNLOADS, _queuedDownloads, _otherFinished)) {
        _finishedDownloads.push_back(record);
    }
    if (!_otherManaged.empty() || !_otherFinished.empty()) {
        std::string ids;
        for (const auto* list : {&_otherManaged, &_otherFinished}) {
            for (const auto& record : *list) {
                ids += (ids.empty() ? "\"" : ", \"") + record->Id() + "\"";
            }
        }
        Engine::Log::Info("DownloadControlCenter: the stored records of " + ids +
                              ", which this list does not name, are kept as they are for the "
                              "list they belong to",
                          this);
    }
    SortQueue();
    const Records queued = _queuedDownloads;
    for (const auto& record : queued) {
        Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED, *record);
    }
}

DownloadControlCenter::Records DownloadControlCenter::ReadStored(const std::string& aKey,
                                                                 const Records& aAlreadyRead,
                                                                 Records& aOtherLists) {
    if (!Engine::StoredSettings::HasKey(aKey)) {
        return {};
    }
    const std::string text = Engine::StoredSettings::GetString(aKey);
    std::vector<std::string> problems;
    Records records;
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // Also a number out of range, which the reader throws as another kind of error.
        problems.push_back(std::string("not JSON (") + error.what() + ")");
    }
    if (problems.empty() && !document.is_null() && !document.is_array()) {
        problems.push_back("not an array of records but " + std::string(document.type_name()));
    }
    const bool isList = problems.empty() && document.is_array();
    for (std::size_t i = 0; isList && i < document.size(); ++i) {
        const std::string where = "record " + std::to_string(i) + ": ";
        std::string problem;
        auto record = ManagedDownload::CreateFromJSON(document[i], problem);
        if (!problem.empty()) {
            problems.push_back(where + problem);
        }
        if (!record) {
            continue;
        }
        const DownloadableConfig* config = FindConfig(record->Id());
        if (FindById(records, record->Id()) || FindById(aAlreadyRead, record->Id()) ||
            FindById(_otherManaged, record->Id()) || FindById(_otherFinished, record->Id())) {
            problems.push_back(where + "a second record of id \"" + record->Id() + "\"");
        } else if (config == nullptr) {
            aOtherLists.push_back(record);
        } else {
            records.push_back(AsListed(InCurrentFolder(record, *config), *config,
                                       aKey == STORED_FINISHED_MANAGED_DOWNLOADS));
        }
    }
    if (problems.empty()) {
        return records;
    }
    const std::string aside = KeepAside(aKey, text);
    for (const auto& problem : problems) {
        Engine::Log::Warning("DownloadControlCenter: stored \"" + aKey + "\": " + problem +
                                 "; skipped (the stored text is kept under \"" + aside + "\")",
                             this);
    }
    return records;
}

std::shared_ptr<ManagedDownload>
DownloadControlCenter::InCurrentFolder(const std::shared_ptr<ManagedDownload>& aRecord,
                                       const DownloadableConfig& aConfig) {
    const std::string& stored = aRecord->Destination();
    const auto slash = stored.rfind('/');
    if (!stored.starts_with(kFilePrefix) || slash == std::string::npos ||
        stored.substr(slash + 1) != aConfig.fileName || !IsPlainFileName(aConfig.fileName)) {
        return aRecord;
    }
    const std::string current =
        kFilePrefix +
        DownloadManager::GetSingleton().GetDefaultAbsoluteStoragePath(aConfig.fileName);
    if (stored == current) {
        return aRecord;
    }
    Engine::Log::Info("DownloadControlCenter: \"" + aRecord->Id() + "\" was stored for " + stored +
                          "; the data folder has moved, so it goes on at " + current,
                      this);
    return std::make_shared<ManagedDownload>(aRecord->Id(), aRecord->Source(), current,
                                             aRecord->Description(), aRecord->Priority(),
                                             aRecord->DownloadId(), false);
}

// The list is the truth: a URL corrected there is fetched from, with the transfer's id kept
// (the service starts that transfer over from the new URL). A finished file stays finished.
std::shared_ptr<ManagedDownload>
DownloadControlCenter::AsListed(const std::shared_ptr<ManagedDownload>& aRecord,
                                const DownloadableConfig& aConfig, bool aFinished) {
    if (aFinished || aRecord->Source() == aConfig.URL) {
        return aRecord;
    }
    Engine::Log::Info("DownloadControlCenter: \"" + aRecord->Id() + "\" is now fetched from " +
                          RedactedUrl(aConfig.URL) + ", as the list says (it was stored with " +
                          RedactedUrl(aRecord->Source()) + ")",
                      this);
    return std::make_shared<ManagedDownload>(aRecord->Id(), aConfig.URL, aRecord->Destination(),
                                             aRecord->Description(), aRecord->Priority(),
                                             aRecord->DownloadId(), false);
}

// Tries ".unreadable", then ".unreadable-2", ".unreadable-3" and so on until a key is free. A key
// that already holds this very text is reused, so the same broken text does not pile up copies at
// each start.
std::string DownloadControlCenter::KeepAside(const std::string& aKey, const std::string& aText) {
    std::string aside = aKey + ".unreadable";
    for (int n = 2; Engine::StoredSettings::HasKey(aside); ++n) {
        if (Engine::StoredSettings::GetString(aside) == aText) {
            return aside;
        }
        aside = aKey + ".unreadable-" + std::to_string(n);
    }
    Engine::StoredSettings::SetString(aside, aText);
    // Saved at once, because the original key is overwritten soon after. If that fails,
    // _saveBlocked stops SaveDownloads for this run and the original text stays in place.
    if (!Engine::StoredSettings::Save()) {
        _saveBlocked = true;
        Engine::Log::Warning("DownloadControlCenter: the stored text of \"" + aKey +
                                 "\" could not be kept under \"" + aside +
                                 "\"; the downloads are not stored this run",
                             this);
    }
    return aside;
}

std::string DownloadControlCenter::ToStoredText(const Records& aRecords) {
    if (aRecords.empty()) {
        return "null";
    }
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& record : aRecords) {
        array.push_back(record->ToJSON());
    }
    // Invalid UTF-8 is replaced, where dump would by default throw and the save would fail.
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Both keys in one write: a record that moves from one list to the other is in exactly one of
// them whenever the process ends.
void DownloadControlCenter::SaveDownloads() {
    _savePending = false;
    if (_saveBlocked) {
        return;
    }
    Records managed = _queuedDownloads;
    managed.insert(managed.end(), _activeDownloads.begin(), _activeDownloads.end());
    managed.insert(managed.end(), _otherManaged.begin(), _otherManaged.end());
    Records finished = _finishedDownloads;
    finished.insert(finished.end(), _otherFinished.begin(), _otherFinished.end());
    Engine::StoredSettings::SetStrings(
        {{STORED_MANAGED_DOWNLOADS, ToStoredText(managed)},
         {STORED_FINISHED_MANAGED_DOWNLOADS, ToStoredText(finished)}});
}

// The stored lists are rewritten whole, so a burst of changes (many small files finishing)
// is gathered into one save per SAVE_INTERVAL. What a crash loses of it, the service's own
// records restore: a transfer it finished is found finished, one it started is adopted.
void DownloadControlCenter::SaveSoon() {
    if (_saveRoutineRunning) {
        _savePending = true;
        return;
    }
    SaveDownloads();
    _saveRoutineRunning = true;
    Engine::Routines::Start(*this, GatherSaves());
}

Engine::Routine DownloadControlCenter::GatherSaves() {
    do {
        co_await Engine::Routines::Wait(SAVE_INTERVAL);
        if (_savePending) {
            SaveDownloads();
        } else {
            break;
        }
    } while (true);
    _saveRoutineRunning = false;
}

// Acts only on a change, so a steady connection sends nothing however often it is polled.
void DownloadControlCenter::CheckWifi() {
    const bool connected = DownloadManager::GetSingleton().IsConnectedToWifi();
    if (connected == _connected) {
        return;
    }
    _connected = connected;
    if (connected) {
        Engine::Log::Info("Regained WIFI connection", this);
        RestoreDownloadStates();
    } else {
        Engine::Log::Info("No WIFI connection", this);
        NotifyNoConnection();
    }
}

// Only tells the listeners: the records stay in their lists and no transfer is stopped here.
void DownloadControlCenter::NotifyNoConnection() {
    Records records = _activeDownloads;
    records.insert(records.end(), _queuedDownloads.begin(), _queuedDownloads.end());
    for (const auto& record : records) {
        Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_DISCONNECTED, *record);
    }
}

// Sends each record's present state again, to follow the disconnected event; it starts nothing.
void DownloadControlCenter::RestoreDownloadStates() {
    const Records active = _activeDownloads;
    for (const auto& record : active) {
        Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE, *record);
    }
    const Records queued = _queuedDownloads;
    for (const auto& record : queued) {
        Send(ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED, *record);
    }
}

Engine::Routine DownloadControlCenter::PollManagedDownloads() {
    while (!_activeDownloads.empty()) {
        // The routine can end here because OnFinished has called StartDownloads, which starts
        // another one if anything is active.
        if (CheckActiveDownloads()) {
            co_return;
        }
        co_await Engine::Routines::Wait(PROGRESS_POLL_INTERVAL);
    }
}

// Returns true at the first finished record, since its callbacks have changed the lists by then.
// The records after it wait for the next poll.
bool DownloadControlCenter::CheckActiveDownloads() {
    const Records pass = _activeDownloads;
    for (const auto& record : pass) {
        if (!record->PollProgress()) {
            continue;
        }
        record->CheckDownloadProgress();
        if (record->isDone()) {
            return true;
        }
    }
    return false;
}

void DownloadControlCenter::PollNow() {
    CheckActiveDownloads();
}

Engine::Routine DownloadControlCenter::PollWifi() {
    for (;;) {
        CheckWifi();
        co_await Engine::Routines::Wait(WIFI_POLL_INTERVAL);
    }
}

// Handles a missing configuration itself, because a queue event can arrive when none is set.
DownloadableConfig* DownloadControlCenter::FindConfig(const std::string& aId) const {
    return DownloadablesConfig ? DownloadablesConfig->GetDownloadableById(aId) : nullptr;
}

// Destinations can come from stored text, so they are tested before each start. The folder ends in
// a slash, so for "/data/files" a path under "/data/files2" does not match, and "sub/a.zip" fails
// as the rest because it contains a slash.
bool DownloadControlCenter::HasSafeDestination(const ManagedDownload& aDownload) const {
    const std::string folder =
        kFilePrefix + DownloadManager::GetSingleton().DefaultFilesDir() + "/";
    const std::string& destination = aDownload.Destination();
    if (destination.starts_with(folder) && IsPlainFileName(destination.substr(folder.size()))) {
        return true;
    }
    Engine::Log::Warning("DownloadControlCenter: not starting \"" + aDownload.Id() +
                             "\": its destination \"" + destination + "\" is not a plain file in " +
                             folder + "; the record stays queued",
                         this);
    return false;
}

void DownloadControlCenter::SortQueue() {
    const auto higherFirst = [](const auto& a, const auto& b) {
        return a->Priority() > b->Priority();
    };
    // Usually sorted already: a pass over it is cheaper than sorting a long queue again.
    if (!std::is_sorted(_queuedDownloads.begin(), _queuedDownloads.end(), higherFirst)) {
        std::sort(_queuedDownloads.begin(), _queuedDownloads.end(), higherFirst);
    }
}

// The payload is a plain ManagedDownload pointer that owns nothing; a listener that keeps it needs
// its own shared_from_this().
void DownloadControlCenter::Send(const std::string& aEventType, ManagedDownload& aDownload) {
    Events::EventDispatcher::Ins().DispatchEvent(aEventType, &aDownload);
}

void DownloadControlCenter::BindFields(Engine::FieldBinder& aFields) {
    aFields.RequiredField("DownloadablesConfig", &DownloadControlCenter::DownloadablesConfig)
        .Field("MaxActiveDownloads", &DownloadControlCenter::MaxActiveDownloads);
}

} // namespace Korvel::DownloadManagement
