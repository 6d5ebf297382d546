#include "batch_conversion.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "commands.h"

#ifdef _WIN32
#include <io.h>
#define VC_ISATTY _isatty
#define VC_FILENO _fileno
#else
#include <unistd.h>
#define VC_ISATTY isatty
#define VC_FILENO fileno
#endif

namespace vctool {
namespace {

// What the workers print, one whole line at a time. On a terminal a progress line stays last on stderr:
// it is wiped before any other line and written again after it.
class Reporter {
public:
    explicit Reporter(std::size_t total) : total_(total), progress_(VC_ISATTY(VC_FILENO(stderr)) != 0) {}

    void started(const std::string& in) {
        std::lock_guard<std::mutex> guard(mutex_);
        current_ = in;
        show_progress();
    }

    void finished(const ConversionResult& result) {
        std::lock_guard<std::mutex> guard(mutex_);
        wipe_progress();
        if (result.status == Vellumcrafting::status_ok) {
            std::printf("%s\n", result.summary.c_str());
            std::fflush(stdout);
        } else {
            report_failure("convert", result.failed_file, result.status, result.failure);
        }
        ++done_;
        show_progress();
    }

    void close() {
        std::lock_guard<std::mutex> guard(mutex_);
        wipe_progress();
    }

private:
    // The mutex is held.
    void show_progress() {
        if (!progress_) return;
        char counts[48];
        std::snprintf(counts, sizeof counts, "[%lu/%lu] ", static_cast<unsigned long>(done_),
                      static_cast<unsigned long>(total_));
        const std::string line = counts + current_;
        // Padded over whatever of a longer line before it is still shown.
        const int pad = shown_ > line.size() ? static_cast<int>(shown_ - line.size()) : 0;
        std::fprintf(stderr, "\r%s%*s", line.c_str(), pad, "");
        std::fflush(stderr);
        shown_ = line.size() + static_cast<std::size_t>(pad);
    }
    // Spaces over the line, which works on every terminal and console.
    void wipe_progress() {
        if (!progress_ || shown_ == 0) return;
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(shown_), "");
        std::fflush(stderr);
        shown_ = 0;
    }

    std::mutex mutex_;
    const std::size_t total_;
    const bool progress_;
    std::size_t done_ = 0;
    std::size_t shown_ = 0;
    std::string current_;
};

}  // namespace

std::size_t convert_batch(const std::vector<BatchJob>& jobs, Vellumcrafting::CVellumcraft::save_mode mode,
                          const ConversionSteps& steps, std::size_t workers) {
    Reporter reporter(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failures{0};
    auto work = [&] {
        // One image object per worker, used for each of its files in turn.
        Vellumcrafting::CVellumcraft image;
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            reporter.started(jobs[i].in);
            const ConversionResult result = convert_page(image, jobs[i].in, jobs[i].out, mode, steps);
            if (result.status != Vellumcrafting::status_ok) ++failures;
            reporter.finished(result);
        }
    };
    if (workers > jobs.size()) workers = jobs.size();
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(work);
        } catch (...) {
            break;  // fewer workers only take longer: this thread does the rest
        }
    }
    work();
    for (std::thread& thread : threads) thread.join();
    reporter.close();
    return failures.load();
}

}  // namespace vctool
