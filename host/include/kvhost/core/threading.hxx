// The host's threading kit: a thread pool running work items, a recursive mutex,
// a counting semaphore and the UI thread's sleep. Tests replace the sleep
// (kvhost::threading::SetSleep) so that waiting loops run without real time.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <pthread.h>
#include <vector>

namespace ZEV::System::Threading {

// The completion code the pool gives an item it cancelled before it ran.
inline constexpr int kWorkItemCancelled = 3795010;

// One piece of work for a pool. The pool calls OnBegin and Run on a worker and
// then OnComplete(0); an item cancelled before it ran gets only
// OnComplete(kWorkItemCancelled). The pool never touches the item after
// OnComplete: the item may delete itself there.
class WorkItem {
public:
    WorkItem();
    virtual ~WorkItem() = default;
    virtual void Run() = 0;
    virtual void OnComplete(int code) = 0;
    virtual void OnBegin() {}
    int GetId() const { return m_id; }

private:
    int m_id;
};

class ThreadPool {
public:
    // count workers (at least one), each with stackSize bytes of stack (0: the
    // system's), named (the first 15 characters) for debuggers.
    ThreadPool(int count, std::size_t stackSize, const char* name);
    // Cancels the queued items, waits for the running ones and joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues the item (not owned: it ends in its OnComplete). False, and the item
    // completed as cancelled, once the pool is shutting down.
    bool QueueWorkItem(WorkItem* item);
    // Completes every item not yet started as cancelled; running ones go on.
    void CancelQueued();
    int GetThreadCount() const { return static_cast<int>(m_workers.size()); }
    const std::string& GetName() const { return m_name; }

private:
    void Work();
    std::string m_name;
    std::mutex m_mu;
    std::condition_variable m_wake;
    std::deque<WorkItem*> m_queue;
    bool m_stop = false;
    std::vector<pthread_t> m_workers;
};

// A mutex the thread holding it may take again.
class RecursiveMutex {
public:
    void Lock() { m_mu.lock(); }
    void Unlock() { m_mu.unlock(); }
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex m_mu;
};

class Semaphore {
public:
    explicit Semaphore(int initial = 0) : m_sem(initial) {}
    void Post() { m_sem.release(); }
    void Wait() { m_sem.acquire(); }
    bool TryWait() { return m_sem.try_acquire(); }

private:
    std::counting_semaphore<> m_sem;
};

// Sleeps the calling thread (the injected sleep when one is set).
void Sleep(int milliseconds);

}  // namespace ZEV::System::Threading

namespace kvhost::threading {
// Replaces the sleep of ZEV::System::Threading::Sleep; null goes back to the real one.
void SetSleep(std::function<void(int milliseconds)> sleep);
// Items the pools cancelled before they ran, since the last Reset.
int CancelledItems();
// The stack size and name the last pool was made with.
std::size_t LastStackSize();
std::string LastPoolName();
void Reset();
}  // namespace kvhost::threading
