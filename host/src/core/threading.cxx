#include <kvhost/core/threading.hxx>

#include <kvhost/core/error.hxx>

#include <pthread.h>

#include <chrono>
#include <climits>
#include <thread>

namespace {
std::atomic<int> g_nextId{1};
std::atomic<int> g_cancelled{0};

struct SleepState {
    std::mutex mu;
    std::function<void(int)> sleep;
    std::size_t lastStack = 0;
    std::string lastName;
};
SleepState& S() {
    static auto* s = new SleepState;
    return *s;
}
}  // namespace

namespace ZEV::System::Threading {

WorkItem::WorkItem() : m_id(g_nextId.fetch_add(1)) {}

ThreadPool::ThreadPool(int count, std::size_t stackSize, const char* name) : m_name(name ? name : "") {
    {
        std::lock_guard lock(S().mu);
        S().lastStack = stackSize;
        S().lastName = m_name;
    }
    if (count < 1) count = 1;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Instrumented frames are several times larger: the same work needs more stack.
    if (stackSize) stackSize *= 4;
#endif
    for (int i = 0; i < count; ++i) {
        // std::thread takes no stack size: the workers are started through pthread attributes.
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        if (stackSize >= static_cast<std::size_t>(PTHREAD_STACK_MIN)) pthread_attr_setstacksize(&attr, stackSize);
        pthread_t id;
        auto* self = this;
        auto trampoline = [](void* arg) -> void* {
            static_cast<ThreadPool*>(arg)->Work();
            return nullptr;
        };
        if (pthread_create(&id, &attr, trampoline, self) != 0) {
            pthread_attr_destroy(&attr);
            ERROR_lprintf_ts("Thread pool %s: cannot start a worker\n", m_name.c_str());
            break;
        }
        pthread_attr_destroy(&attr);
        pthread_setname_np(id, m_name.substr(0, 15).c_str());
        m_workers.push_back(id);
    }
}

ThreadPool::~ThreadPool() {
    CancelQueued();
    {
        std::lock_guard lock(m_mu);
        m_stop = true;
    }
    m_wake.notify_all();
    for (pthread_t id : m_workers) pthread_join(id, nullptr);
    // Items queued by a completion while shutting down.
    CancelQueued();
}

bool ThreadPool::QueueWorkItem(WorkItem* item) {
    if (!item) return false;
    {
        std::lock_guard lock(m_mu);
        if (!m_stop) {
            m_queue.push_back(item);
            m_wake.notify_one();
            return true;
        }
    }
    g_cancelled.fetch_add(1);
    item->OnComplete(kWorkItemCancelled);
    return false;
}

void ThreadPool::CancelQueued() {
    std::deque<WorkItem*> cancelled;
    {
        std::lock_guard lock(m_mu);
        cancelled.swap(m_queue);
    }
    for (WorkItem* item : cancelled) {
        g_cancelled.fetch_add(1);
        item->OnComplete(kWorkItemCancelled);
    }
}

void ThreadPool::Work() {
    for (;;) {
        WorkItem* item = nullptr;
        {
            std::unique_lock lock(m_mu);
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty()) return;
            item = m_queue.front();
            m_queue.pop_front();
        }
        item->OnBegin();
        item->Run();
        item->OnComplete(0);
    }
}

void Sleep(int milliseconds) {
    std::function<void(int)> sleep;
    {
        std::lock_guard lock(S().mu);
        sleep = S().sleep;
    }
    if (sleep)
        sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace ZEV::System::Threading

namespace kvhost::threading {
void SetSleep(std::function<void(int)> sleep) {
    std::lock_guard lock(S().mu);
    S().sleep = std::move(sleep);
}
int CancelledItems() { return g_cancelled.load(); }
std::size_t LastStackSize() {
    std::lock_guard lock(S().mu);
    return S().lastStack;
}
std::string LastPoolName() {
    std::lock_guard lock(S().mu);
    return S().lastName;
}
void Reset() {
    std::lock_guard lock(S().mu);
    S().sleep = nullptr;
    S().lastStack = 0;
    S().lastName.clear();
    g_cancelled.store(0);
}
}  // namespace kvhost::threading
