// Downloads of cloud files on a small pool of worker threads, keyed by the cloud
// service's file key. These are the only worker threads of the library: the
// workers run the downloads and record their results; everything else, queueing,
// polling and collecting, happens on the UI thread.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZEV::ToolingUI {

struct UStringHash {
    std::size_t operator()(const ZEV::UString& s) const { return std::hash<std::string>{}(s.str()); }
};

struct DownloadResult {
    ZEV::UString path;   // the downloaded file; empty unless the download succeeded
    int code = 0;        // 0 success, -1 refused, else the pool's completion code of an item that never ran
};

enum QueueResult {
    QueueResult_Queued = 1,            // queued now, already queued, or finished and not collected
    QueueResult_AlreadyDownloaded = 2  // a successful result is recorded; nothing queued
};

class FileDownloader {
public:
    explicit FileDownloader(int threadCount);
    // Cancels the queued downloads, waits for the running ones and joins the
    // workers before the state goes: blocks while a download runs.
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    QueueResult QueueDownload(const ZEV::UString& key, const ZEV::UString& destinationPath);
    bool HasDownloadsPending();
    // The next finished key, empty when none is finished.
    ZEV::UString GetNextAvailableKey();
    // *code: 0, or the recorded result's code; the path only for code 0.
    ZEV::UString GetDownloadedFile(const ZEV::UString& key, int* code);
    // Keys queued and not yet finished.
    std::vector<ZEV::UString> GetPendingKeys();

    struct Impl;

private:
    bool CheckKeyAvailability(const ZEV::UString& key);
    void WaitForKey(const ZEV::UString& key);
    Impl* m_impl;
};

// The process-wide owner of the current downloader. Not guarded: UI thread only.
class FileDownloadManager {
public:
    using KeyFileMap = std::unordered_map<ZEV::UString, ZEV::UString, UStringHash>;
    static constexpr int kThreads = 4;
    static constexpr int kPollMilliseconds = 500;
    static constexpr int kGiveUpMilliseconds = 120000;

    static FileDownloadManager* GetInstance();
    virtual ~FileDownloadManager() = default;

    void QueueDownload(const ZEV::UString& key, const ZEV::UString& destinationPath);
    // A fresh downloader; the old one is destroyed here (after its running downloads end).
    void Reset();
    // Polls until nothing is pending, then collects every finished key with its file
    // ("" for a failure) without overwriting entries already in out. Gives up after
    // two minutes of polling: the keys still pending are entered as failed.
    void WaitForAllKeys(KeyFileMap& out);
    std::shared_ptr<FileDownloader> GetDownloader() const { return m_downloader; }

private:
    FileDownloadManager();
    std::shared_ptr<FileDownloader> m_downloader;
};

}  // namespace ZEV::ToolingUI
