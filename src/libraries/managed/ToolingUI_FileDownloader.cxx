/*
 * Downloads cloud files on a pool of worker threads and hands the finished keys back one at a
 * time. QueueDownload enters a key as in flight and gives the pool a work item; its end goes
 * through Impl::Record, which moves the key from inFlight to downloaded and posts the semaphore. A
 * consumer takes a key with GetNextAvailableKey and asks GetDownloadedFile for its path or code.
 * The mutex guards the maps, sets and counters in Impl. FileDownloadManager holds one downloader
 * and collects a whole batch from it.
 */
#include "libraries/managed/ToolingUI_FileDownloader.hxx"

#include "libraries/managed/ToolingUI_CloudFileService.hxx"

#include <kvhost/core/clock.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/threading.hxx>

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace ZEV::ToolingUI {

namespace {
class DownloadFileWorkItem;
}

struct FileDownloader::Impl {
    // Made first, destroyed first by hand: its workers use everything below.
    std::unique_ptr<ZEV::System::Threading::ThreadPool> pool;
    // Recursive because QueueDownload calls GetDownloadedFile while it already holds the mutex.
    ZEV::System::Threading::RecursiveMutex mutex;
    // Nothing is removed while the downloader lives, so a key fetched with success is not
    // downloaded again.
    std::unordered_map<ZEV::UString, DownloadResult, UStringHash> results;
    ZEV::System::Threading::Semaphore semaphore{0};
    // Finished keys that nobody has taken yet, failed and cancelled ones included.
    std::unordered_set<ZEV::UString, UStringHash> downloaded;
    std::unordered_map<ZEV::UString, DownloadFileWorkItem*, UStringHash> inFlight;
    int queued = 0;
    int completed = 0;
    double waitSeconds = 0;   // on the semaphore, UI thread only
    bool debug = false;

    // Under the mutex: the first result of a key stands; the key is finished either way.
    void Record(const ZEV::UString& key, int code, const ZEV::UString& path, bool keepResult) {
        std::lock_guard lock(mutex);
        if (keepResult && !results.count(key))
            results.emplace(key, DownloadResult{code == 0 ? path : ZEV::UString(), code});
        // Failures and cancellations count too, because HasDownloadsPending compares this with
        // queued: 3 queued and 2 completed is still pending.
        ++completed;
        inFlight.erase(key);
        downloaded.insert(key);
        semaphore.Post();
    }
};

namespace {

class DownloadFileWorkItem final : public ZEV::System::Threading::WorkItem {
public:
    DownloadFileWorkItem(FileDownloader::Impl* state, ZEV::UString key, ZEV::UString destination)
        : m_state(state), m_key(std::move(key)), m_destination(std::move(destination)) {}

    void Run() override {
        ZEV::Tooling::ICloudFileService* service = GetCloudFileService("DownloadFile");
        const bool ok = service && service->DownloadFile(m_key, m_destination);
        // The path recorded is the destination asked for; a missing service counts as a failed
        // download, code -1.
        m_state->Record(m_key, ok ? 0 : -1, ok ? m_destination : ZEV::UString(), true);
        // Set after Record, so that OnComplete knows the key is finished and does not count it a
        // second time.
        m_done.store(true);
    }

    void OnComplete(int code) override {
        // An item cancelled before it ran is finished too, with no result: otherwise
        // the batch would wait for it for ever. Any other code is its failure.
        if (!m_done.load())
            m_state->Record(m_key, code, ZEV::UString(), code != ZEV::System::Threading::kWorkItemCancelled);
        if (m_state->debug)
            ERROR_lprintf_ts("Tooling::FileDownloader::WorkItem %d: OnComplete %d\n", GetId(), code);
        // A queued item deletes itself here, as the last step. Its key has left inFlight by now,
        // so no entry still points at it.
        delete this;
    }

private:
    FileDownloader::Impl* m_state;
    ZEV::UString m_key, m_destination;
    std::atomic<bool> m_done{false};
};

}  // namespace

FileDownloader::FileDownloader(int threadCount) : m_impl(new Impl) {
    m_impl->pool = std::make_unique<ZEV::System::Threading::ThreadPool>(threadCount, 0x20000, "ToolingFileDownloader");
    // Read once, before any item is queued, so the workers can read it without the mutex.
    m_impl->debug = RDEBUG__enabled() && RDEBUG_ask_flag("KRU_debug") == 1;
}

FileDownloader::~FileDownloader() {
    // Cancel, wait and join before the maps and the mutex the workers use go.
    m_impl->pool.reset();
    if (m_impl->debug) ERROR_lprintf("Tooling::FileDownloader: %.3f s waiting for downloads\n", m_impl->waitSeconds);
    delete m_impl;
}

QueueResult FileDownloader::QueueDownload(const ZEV::UString& key, const ZEV::UString& destinationPath) {
    DownloadFileWorkItem* item = nullptr;
    {
        // The check and the entry in one hold: a second producer cannot queue the key twice.
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->downloaded.count(key) || m_impl->inFlight.count(key)) return QueueResult_Queued;
        int code = 0;
        if (!GetDownloadedFile(key, &code).str().empty()) return QueueResult_AlreadyDownloaded;
        item = new DownloadFileWorkItem(m_impl, key, destinationPath);
        // Entered before the pool has it: a fast worker records only a key in flight.
        ++m_impl->queued;
        m_impl->inFlight.emplace(key, item);
    }
    m_impl->pool->QueueWorkItem(item);
    return QueueResult_Queued;
}

bool FileDownloader::HasDownloadsPending() {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->queued > m_impl->completed;
}

ZEV::UString FileDownloader::GetNextAvailableKey() {
    {
        std::lock_guard lock(m_impl->mutex);
        // An empty key means that nothing finished is waiting now, not that nothing is running;
        // HasDownloadsPending tells that.
        if (m_impl->downloaded.empty()) return ZEV::UString();
    }
    // Outside the mutex: a worker needs it to post.
    const CLOCK_timer_t timer = CLOCK_create_timer(true);
    m_impl->semaphore.Wait();
    if (timer) {
        double cpu = 0, real = 0;
        CLOCK_stop_timer(timer);
        if (CLOCK_read_timer(timer, &cpu, &real)) m_impl->waitSeconds += real;
        CLOCK_delete_timer(timer);
    }
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->downloaded.empty()) {
        ERROR_lprintf("Assertion failed: !m_impl->m_downloadedSet.empty()\n");
        return ZEV::UString();
    }
    // Keys come in the set's own order, not in the order the downloads finished.
    ZEV::UString key = *m_impl->downloaded.begin();
    m_impl->downloaded.erase(m_impl->downloaded.begin());
    return key;
}

ZEV::UString FileDownloader::GetDownloadedFile(const ZEV::UString& key, int* code) {
    std::lock_guard lock(m_impl->mutex);
    int local = 0;
    int& c = code ? *code : local;
    c = 0;
    auto it = m_impl->results.find(key);
    // A key with no result, such as one still running, gives an empty path with code 0. A failed
    // one gives an empty path with its code, such as -1.
    if (it == m_impl->results.end()) return ZEV::UString();
    c = it->second.code;
    return c == 0 ? it->second.path : ZEV::UString();
}

std::vector<ZEV::UString> FileDownloader::GetPendingKeys() {
    std::lock_guard lock(m_impl->mutex);
    std::vector<ZEV::UString> keys;
    for (const auto& [key, item] : m_impl->inFlight) keys.push_back(key);
    return keys;
}

bool FileDownloader::CheckKeyAvailability(const ZEV::UString& key) {
    std::lock_guard lock(m_impl->mutex);
    // Takes the key as well as testing for it: a second call is false until the key finishes
    // again.
    return m_impl->downloaded.erase(key) > 0;
}

void FileDownloader::WaitForKey(const ZEV::UString& key) {
    while (!CheckKeyAvailability(key) && HasDownloadsPending()) m_impl->semaphore.Wait();
}

FileDownloadManager::FileDownloadManager() : m_downloader(std::make_shared<FileDownloader>(kThreads)) {}

FileDownloadManager* FileDownloadManager::GetInstance() {
    static FileDownloadManager* instance = new FileDownloadManager;
    return instance;
}

void FileDownloadManager::QueueDownload(const ZEV::UString& key, const ZEV::UString& destinationPath) {
    m_downloader->QueueDownload(key, destinationPath);
}

// The stored results go with the old downloader, so a key fetched before can be downloaded again.
void FileDownloadManager::Reset() {
    // The old downloader goes first: its workers end before the new one starts.
    m_downloader.reset();
    m_downloader = std::make_shared<FileDownloader>(kThreads);
}

void FileDownloadManager::WaitForAllKeys(KeyFileMap& out) {
    // The copy keeps this downloader alive through the wait even if Reset replaces the manager's
    // pointer meanwhile.
    std::shared_ptr<FileDownloader> downloader = m_downloader;
    int waited = 0;
    bool gaveUp = false;
    while (downloader->HasDownloadsPending()) {
        if (waited >= kGiveUpMilliseconds) {
            gaveUp = true;
            break;
        }
        ZEV::System::Threading::Sleep(kPollMilliseconds);
        // Adds up the sleeps asked for, not measured time.
        waited += kPollMilliseconds;
    }
    // Collects what has finished, also after giving up. A failed key goes in with an empty path,
    // which is how the caller tells it from a good one.
    for (ZEV::UString key = downloader->GetNextAvailableKey(); !key.str().empty();
         key = downloader->GetNextAvailableKey()) {
        int code = 0;
        out.emplace(key, downloader->GetDownloadedFile(key, &code));
    }
    if (!gaveUp) return;
    const std::vector<ZEV::UString> pending = downloader->GetPendingKeys();
    ERROR_lprintf("Cloud Library: %zu downloads still running after %d s; they count as failed\n", pending.size(),
                  kGiveUpMilliseconds / 1000);
    // The workers are not stopped here; these keys get the same empty path as a failure.
    for (const ZEV::UString& key : pending) out.emplace(key, ZEV::UString());
}

}  // namespace ZEV::ToolingUI
