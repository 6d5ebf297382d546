#include "worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "test_build.h"

namespace vcplatform {
namespace {

// One call's tasks. Threads claim indices until none is left; the caller waits until every claimed task
// has finished. A failed task ends the handing out: the thread that saw it takes every index not yet
// claimed as settled, unrun.
struct Job {
    Job(std::size_t count, TaskRef task) : count(count), task(task) {}
    const std::size_t count;
    const TaskRef task;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    // Guarded by the pool's mutex: tasks settled (run, or given up after a failure), and workers still
    // inside work(). The caller waits for both, since a worker that found nothing to claim still touched
    // the job.
    std::size_t finished = 0;
    std::size_t helpers = 0;
    std::condition_variable all_finished;

    // Runs tasks until none is left to claim; answers how many this thread settled.
    std::size_t work() {
        std::size_t settled = 0;
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            ++settled;
            if (task(i)) continue;
            failed.store(true, std::memory_order_relaxed);
            const std::size_t unclaimed = next.exchange(count, std::memory_order_relaxed);
            if (unclaimed < count) settled += count - unclaimed;
            break;
        }
        return settled;
    }
    bool exhausted() const { return next.load(std::memory_order_relaxed) >= count; }
};

// The hardware threads this process may run on: a process confined to some cores (taskset, a container's
// CPU set) gains nothing from more threads than it has cores, and loses to their switching.
std::size_t hardware_threads() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    const unsigned threads = std::thread::hardware_concurrency();
    return threads == 0 ? 1 : threads;
}

std::size_t threads_from_environment() {
    std::size_t threads = hardware_threads();
    if (const char* cap = std::getenv("VCPLATFORM_THREADS")) {
        char* end = nullptr;
        const unsigned long asked = std::strtoul(cap, &end, 10);
        // Anything but a positive whole number leaves the default.
        if (end != cap && *end == '\0' && asked > 0 && asked < threads) threads = asked;
    }
    return threads;
}

// The number the host set; 0 while it has set none.
std::atomic<std::size_t> host_threads{0};

class WorkerPool {
public:
    std::size_t threads() const {
        const std::size_t set = test_build::pool_threads();
        if (set != 0) return set;
        const std::size_t host = host_threads.load(std::memory_order_relaxed);
        return host != 0 ? host : default_threads_;
    }

    bool run(std::size_t count, TaskRef task) {
        Job job(count, task);
        std::unique_lock<std::mutex> lock(mutex_);
        // No more workers than the job has tasks for others: a small job on a large machine does not pay
        // for starting threads it can't use.
        start_workers(std::min(threads(), count) - 1);
        queue_.push_back(&job);
        ++working_;
        work_waiting_.notify_all();
        lock.unlock();

        const std::size_t ran = job.work();

        lock.lock();
        // A place to work is free again: an idle worker may now help another caller.
        --working_;
        work_waiting_.notify_all();
        withdraw(&job);
        job.finished += ran;
        job.all_finished.wait(lock, [&] { return job.finished == job.count && job.helpers == 0; });
        return !job.failed.load(std::memory_order_relaxed);
    }

    void stop() {
        // One stop at a time: a second one ending first would clear stopping_ under the workers the first
        // still waits for, and they would sleep on instead of leaving.
        std::lock_guard<std::mutex> one_stop(stop_mutex_);
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        work_waiting_.notify_all();
        std::vector<std::thread> leaving;
        leaving.swap(workers_);
        lock.unlock();
        for (std::thread& worker : leaving) worker.join();
        lock.lock();
        stopping_ = false;
    }

private:
    // The mutex is held.
    void start_workers(std::size_t wanted) {
        // While a stop is under way the callers run their tasks alone: a worker started now would leave with
        // the others and stay counted, a thread that is no longer there.
        if (stopping_) return;
        while (workers_.size() < wanted) {
            try {
                workers_.emplace_back([this] { serve(); });
            } catch (...) {
                // Fewer threads only make the calls slower: the caller runs whatever no worker takes.
                return;
            }
        }
    }

    // The mutex is held.
    void withdraw(Job* job) {
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (*it == job) {
                queue_.erase(it);
                return;
            }
        }
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // A worker helps only while fewer threads than the pool's count are at work, callers included:
            // when several host threads split work at once they share the cores instead of piling up on them.
            work_waiting_.wait(lock, [&] { return stopping_ || (!queue_.empty() && working_ < threads()); });
            if (queue_.empty()) return;  // stopping, with nothing left to help with
            Job* job = queue_.front();
            // A job whose every task is claimed leaves the queue; its caller still waits for the running ones.
            if (job->exhausted()) {
                queue_.pop_front();
                continue;
            }
            ++job->helpers;
            ++working_;
            lock.unlock();
            const std::size_t ran = job->work();
            lock.lock();
            --working_;
            --job->helpers;
            job->finished += ran;
            if (job->finished == job->count && job->helpers == 0) job->all_finished.notify_one();
        }
    }

    const std::size_t default_threads_ = threads_from_environment();
    std::mutex stop_mutex_;
    std::mutex mutex_;
    std::condition_variable work_waiting_;
    std::deque<Job*> queue_;
    std::vector<std::thread> workers_;
    // Threads inside a job's work(): its caller and the workers helping it. Guarded by the mutex.
    std::size_t working_ = 0;
    bool stopping_ = false;
};

WorkerPool& pool() {
    // Never destroyed: a call may still be splitting work while statics are destroyed at exit.
    static WorkerPool* instance = new WorkerPool();
    return *instance;
}

}  // namespace

std::size_t pool_threads() { return pool().threads(); }

void set_host_threads(std::size_t threads) { host_threads.store(threads, std::memory_order_relaxed); }

bool run_tasks(std::size_t count, TaskRef task) {
    if (count == 1 || pool_threads() == 1) {
        for (std::size_t i = 0; i < count; ++i)
            if (!task(i)) return false;
        return true;
    }
    return count == 0 || pool().run(count, task);
}

void stop_pool() { pool().stop(); }

}  // namespace vcplatform
