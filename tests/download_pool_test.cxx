// The download pool against the stand-in cloud service: keys, concurrency,
// failures, cancelling and giving up.
#include "libraries/managed/ToolingUI_FileDownloader.hxx"

#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/threading.hxx>
#include <kvhost/reuse/cloud.hxx>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using ZEV::UString;
using ZEV::ToolingUI::FileDownloader;
using ZEV::ToolingUI::FileDownloadManager;

namespace {

class DownloadPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ResetHostAndSystem();
        root = kvtest::MakeScratchDir("pool");
        cloud = root / "cloud";
        out = root / "out";
        fs::create_directories(out);
        std::string objects;
        for (int i = 0; i < 8; ++i) {
            kvtest::WriteFile(cloud / "files" / ("o" + std::to_string(i) + ".png"), "image " + std::to_string(i));
            // Entries after the first are preceded by a comma. For i = 3 this gives urn "o3" with
            // the Preview "files/o3.png", whose content is "image 3", so a downloaded file can be
            // matched to its key.
            objects += std::string(i ? "," : "") + R"({"urn": "o)" + std::to_string(i) +
                       R"(", "name": "O", "datasets": {"Preview": "files/o)" + std::to_string(i) + R"(.png"}})";
        }
        // Two entries are made to fail: "bad" points at an existing file but lists Preview under
        // "fail", "gone" names a file that is never written.
        kvtest::WriteFile(cloud / "catalogue.json",
                          R"({"projects": [{"id": "p", "name": "P", "objects": [)" + objects +
                              R"(, {"urn": "bad", "datasets": {"Preview": "files/o0.png"}, "fail": ["Preview"]},
                                   {"urn": "gone", "datasets": {"Preview": "files/none.png"}}]}]})");
        ASSERT_TRUE(kvhost::cloud::Use(cloud.string()));
        kvhost::cloud::Load();
    }
    void TearDown() override {
        // Releasing comes first: a test that stopped early may have left downloads blocked, and a
        // worker held there could not finish during the reset.
        kvhost::cloud::ReleaseAll();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(root);
    }
    // A key is the object's urn, "#" and the dataset name, so Key(3) is "o3#Preview".
    static UString Key(int i) { return UString("o" + std::to_string(i) + "#Preview"); }
    UString Dest(const std::string& name) const { return UString((out / name).string()); }

    fs::path root, cloud, out;
};

TEST_F(DownloadPoolTest, AKeyQueuedTwiceDownloadsOnceAndASuccessIsNotQueuedAgain) {
    // The key is held before it is queued, so the first download cannot have finished when the
    // second request for it arrives.
    kvhost::cloud::BlockKey(Key(0).str());
    FileDownloadManager* manager = FileDownloadManager::GetInstance();
    manager->Reset();
    std::shared_ptr<FileDownloader> pool = manager->GetDownloader();
    EXPECT_EQ(pool->QueueDownload(Key(0), Dest("a.png")), ZEV::ToolingUI::QueueResult_Queued);
    // The second request is also answered with Queued, but its destination is dropped: the key
    // keeps a.png and b.png is never written.
    EXPECT_EQ(pool->QueueDownload(Key(0), Dest("b.png")), ZEV::ToolingUI::QueueResult_Queued);
    EXPECT_TRUE(pool->HasDownloadsPending());
    // The release has to come before WaitForAllKeys, which would otherwise poll until it gives up
    // on the key.
    kvhost::cloud::Release(Key(0).str());

    FileDownloadManager::KeyFileMap files;
    manager->WaitForAllKeys(files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[Key(0)], Dest("a.png"));
    EXPECT_EQ(kvtest::ReadFile(out / "a.png"), "image 0");
    EXPECT_FALSE(fs::exists(out / "b.png"));
    // Collected and recorded: the key is not fetched again until the next batch.
    EXPECT_EQ(pool->QueueDownload(Key(0), Dest("c.png")), ZEV::ToolingUI::QueueResult_AlreadyDownloaded);
    EXPECT_EQ(kvhost::cloud::CallCount("DownloadFile"), 1);
    // No temporary file stays beside the destination.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST_F(DownloadPoolTest, FourWorkersRunAtMostFourDownloadsAtOnce) {
    // With downloads held from the start, four of the eight keys occupy the workers and the other
    // four must stay queued.
    kvhost::cloud::BlockAllDownloads(true);
    FileDownloadManager* manager = FileDownloadManager::GetInstance();
    manager->Reset();
    // Reset has created the new pool by now, so the last recorded stack size and name are those of
    // the downloader.
    EXPECT_EQ(kvhost::threading::LastStackSize(), 0x20000u);
    EXPECT_EQ(kvhost::threading::LastPoolName(), "ToolingFileDownloader");
    for (int i = 0; i < 8; ++i) manager->QueueDownload(Key(i), Dest("f" + std::to_string(i)));
    ASSERT_TRUE(kvhost::cloud::WaitForRunning(4));
    EXPECT_EQ(kvhost::cloud::DownloadsRunning(), 4);
    kvhost::cloud::ReleaseAll();

    FileDownloadManager::KeyFileMap files;
    manager->WaitForAllKeys(files);
    EXPECT_EQ(files.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(kvtest::ReadFile(out / ("f" + std::to_string(i))), "image " + std::to_string(i));
    // The count taken while blocked covers one moment; this maximum also covers the time after the
    // release, when the remaining four were started.
    EXPECT_EQ(kvhost::cloud::MostDownloadsAtOnce(), 4);
}

TEST_F(DownloadPoolTest, AFailingKeyHasAnEmptyPathAndTheOthersTheirFiles) {
    struct Case {
        const char* name;
        std::string key;
        bool inject;   // fail through the test injection rather than the catalogue
    };
    // Each row fails for one reason alone. o3 is sound in the catalogue and fails just by
    // injection, "bad" is marked as failing, "gone" lacks its file, and "nothing" has no entry.
    const Case cases[] = {
        {"injected failure", Key(3).str(), true},
        {"catalogue failure", "bad#Preview", false},
        {"file missing in the cloud", "gone#Preview", false},
        {"unknown key", "nothing#Preview", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inject) kvhost::cloud::FailKey(c.key);
        FileDownloadManager* manager = FileDownloadManager::GetInstance();
        // Each row starts a new batch; without this, keys 1 and 2 would count as already
        // downloaded from the row before.
        manager->Reset();
        manager->QueueDownload(UString(c.key), Dest("failed"));
        manager->QueueDownload(Key(1), Dest("one"));
        manager->QueueDownload(Key(2), Dest("two"));
        FileDownloadManager::KeyFileMap files;
        manager->WaitForAllKeys(files);
        // The size is checked before indexing, because operator[] on the map adds an empty path
        // for a key that is not there. Three entries prove that the failed key was itself
        // reported.
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files[UString(c.key)], UString());
        EXPECT_EQ(files[Key(1)], Dest("one"));
        EXPECT_EQ(files[Key(2)], Dest("two"));
        int code = 0;
        // An empty path alone does not tell a failure from a download still under way; the code of
        // -1 marks the failure.
        EXPECT_EQ(manager->GetDownloader()->GetDownloadedFile(UString(c.key), &code), UString());
        EXPECT_EQ(code, -1);
        EXPECT_FALSE(fs::exists(out / "failed"));
        // The first result stands: queued again, the key is tried again, and still fails.
        EXPECT_EQ(manager->GetDownloader()->QueueDownload(UString(c.key), Dest("failed")),
                  ZEV::ToolingUI::QueueResult_Queued);
        files.clear();
        manager->WaitForAllKeys(files);
        EXPECT_EQ(files[UString(c.key)], UString());
    }
}

TEST_F(DownloadPoolTest, WithoutAServiceEveryDownloadFailsWithALogLine) {
    // The service goes away before the pool is reset and the key queued, so the worker finds none
    // when it starts.
    kvhost::cloud::Unload();
    FileDownloadManager* manager = FileDownloadManager::GetInstance();
    manager->Reset();
    // Taking the log here discards earlier lines, so the message found below must come from this
    // download.
    kvhost::log::TakeNewLines();
    manager->QueueDownload(Key(0), Dest("zero"));
    FileDownloadManager::KeyFileMap files;
    manager->WaitForAllKeys(files);
    EXPECT_EQ(files[Key(0)], UString());
    EXPECT_NE(kvhost::log::TakeNewLines().find("no cloud file service"), std::string::npos);
}

TEST_F(DownloadPoolTest, WaitingWithNothingQueuedReturnsAtOnce) {
    int sleeps = 0;
    // The replaced sleep counts polls. With no key queued the wait must return before its first
    // one.
    kvhost::threading::SetSleep([&](int) { ++sleeps; });
    FileDownloadManager* manager = FileDownloadManager::GetInstance();
    manager->Reset();
    FileDownloadManager::KeyFileMap files;
    manager->WaitForAllKeys(files);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(sleeps, 0);
}

TEST_F(DownloadPoolTest, AHungDownloadIsGivenUpAfterTwoMinutesOfPolling) {
    int slept = 0;
    FileDownloadManager* manager = FileDownloadManager::GetInstance();
    // Each poll's sleep lasts until the other key is recorded: the give-up is counted
    // in polls, never in the time the worker takes.
    kvhost::threading::SetSleep([&](int ms) {
        slept += ms;
        int code = 0;
        while (manager->GetDownloader()->GetDownloadedFile(Key(6), &code).str().empty()) std::this_thread::yield();
    });
    kvhost::cloud::BlockKey(Key(5).str());
    manager->Reset();
    manager->QueueDownload(Key(5), Dest("hung"));
    manager->QueueDownload(Key(6), Dest("six"));
    ASSERT_TRUE(kvhost::cloud::WaitForRunning(1));
    // The injected sleep takes no time: the free key must be done before the polling starts.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline of 30 seconds turns a download that never ends into a failed assertion below
    // instead of a test that hangs.
    while (manager->GetDownloader()->GetPendingKeys().size() > 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(manager->GetDownloader()->GetPendingKeys(), std::vector<UString>{Key(5)});
    FileDownloadManager::KeyFileMap files;
    manager->WaitForAllKeys(files);
    EXPECT_EQ(slept, FileDownloadManager::kGiveUpMilliseconds);
    // A key that was given up is reported like a failed one, with an empty path, and does not cost
    // the finished key its file.
    EXPECT_EQ(files[Key(5)], UString());
    EXPECT_EQ(files[Key(6)], Dest("six"));
    // The hung worker must be let go before Reset, which waits for it to end.
    kvhost::cloud::ReleaseAll();
    manager->Reset();   // joins the worker that was hung
}

TEST_F(DownloadPoolTest, DestroyingWhileDownloadsBlockCancelsTheQueuedAndWaitsForTheRunning) {
    kvhost::cloud::BlockAllDownloads(true);
    // The pool is made directly, not through the manager, so that the test decides when its
    // destructor runs.
    auto pool = std::make_unique<FileDownloader>(4);
    for (int i = 0; i < 8; ++i) pool->QueueDownload(Key(i), Dest("d" + std::to_string(i)));
    ASSERT_TRUE(kvhost::cloud::WaitForRunning(4));
    // The destructor blocks until the four running downloads end, and this thread has to release
    // them, so the destruction needs a thread of its own.
    std::thread destroyer([&] { pool.reset(); });
    // The four not yet started are cancelled before the destructor waits for the others.
    while (kvhost::threading::CancelledItems() < 4) std::this_thread::yield();
    EXPECT_EQ(kvhost::cloud::CallCount("DownloadFile"), 4);
    kvhost::cloud::ReleaseAll();
    destroyer.join();
    // Still four after the release: the cancelled downloads were never started, not even once
    // workers became free.
    EXPECT_EQ(kvhost::cloud::CallCount("DownloadFile"), 4);
    EXPECT_EQ(kvhost::cloud::DownloadsRunning(), 0);
    int written = 0;
    for (int i = 0; i < 8; ++i) written += fs::exists(out / ("d" + std::to_string(i)));
    // The running downloads are finished rather than broken off, so their four files exist. Which
    // of the eight they are is left open.
    EXPECT_EQ(written, 4);
}

}  // namespace
