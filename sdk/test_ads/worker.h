#pragma once
// The thread a test SDK delivers its callbacks on, like a real SDK's own thread.
//
// Tasks carry a due time on the test adverts' clock (seconds). The main thread moves the
// clock forward once a frame with sync(): tasks due by then run on the worker. In lock-step
// mode the worker runs tasks only inside a sync and sync() returns when nothing due is left,
// so whatever the tasks post lands in the same frame's main-thread queue whatever the thread
// timing (headless runs and scripts repeat exactly). Free-running, the worker runs due tasks
// as soon as it can and sync() does not wait (the window, and the chaos test's races).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sdk::test {

class Worker {
public:
    using Task = std::function<void()>;

    explicit Worker(bool lock_step);
    ~Worker();  // runs nothing more; joins
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Any thread (also a task). Tasks with the same due time run in the order scheduled.
    void schedule(double due, Task task);
    // Main thread: tasks due by `now` may run; in lock-step mode waits until they have.
    void sync(double now);
    bool on_worker_thread() const { return std::this_thread::get_id() == thread_.get_id(); }
    size_t pending() const;

private:
    struct Entry {
        double due;
        uint64_t seq;
        Task task;
    };

    const bool lock_step_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Entry> tasks_;  // a heap: earliest (due, seq) first
    uint64_t next_seq_ = 0;
    double horizon_ = -1.0;
    bool open_ = false;  // lock-step: a sync is in progress
    bool stop_ = false;
    std::thread thread_;

    void run();
    void run_due(std::unique_lock<std::mutex>& lock);  // runs every due task; mutex held on entry and exit
    bool has_due() const;  // mutex held
};

}  // namespace sdk::test
