// GDI+ start-up and shut-down, counted as GDI+ counts them: every successful start-up needs its own
// shut-down, and GDI+ runs while the count is above 0.
#include <atomic>
#include <mutex>
#include <stdexcept>

#include "../../testing/vcplatform_seam.h"
#include "../worker_pool.h"
#include "runtime.h"

namespace {

struct StartupState {
    std::mutex mutex;
    vcplatform::seam::StartupRecord record;
    ULONG_PTR next_token = 0x5a17;
    bool fail_next = false;
    Gdiplus::Status fail_status = Gdiplus::GenericError;
    bool raise_next = false;
};

StartupState& state() {
    // Never destroyed: a host's static may shut GDI+ down while the process exits.
    static StartupState* instance = new StartupState();
    return *instance;
}

std::atomic<int> running_count{0};

}  // namespace

namespace vcplatform {
bool gdiplus_running() { return running_count.load(std::memory_order_acquire) > 0; }
}  // namespace vcplatform

namespace Gdiplus {

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    StartupState& s = state();
    std::unique_lock<std::mutex> guard(s.mutex);
    ++s.record.startup_calls;
    s.record.last_version = input ? input->GdiplusVersion : 0;
    if (s.raise_next) {
        s.raise_next = false;
        guard.unlock();
        throw std::runtime_error("GdiplusStartup raised at the test seam's request");
    }
    if (s.fail_next) {
        s.fail_next = false;
        return s.fail_status;
    }
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    // Without the background thread the host must hook GDI+'s notifications itself.
    if (input->SuppressBackgroundThread && !output) return InvalidParameter;
    if (output) {
        output->NotificationHook = nullptr;
        output->NotificationUnhook = nullptr;
    }
    *token = s.next_token++;
    if (s.next_token == 0) s.next_token = 1;
    s.record.last_token_given = *token;
    s.record.running = running_count.fetch_add(1) + 1;
    return Ok;
}

VOID WINAPI GdiplusShutdown(ULONG_PTR token) {
    StartupState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    ++s.record.shutdown_calls;
    s.record.last_token_shut_down = token;
    int running = running_count.load();
    if (running > 0) running_count.store(running - 1);
    s.record.running = running_count.load();
    if (running == 1) vcplatform::stop_pool();
}

}  // namespace Gdiplus

namespace vcplatform::seam {

StartupRecord startup_record() {
    StartupState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    StartupRecord record = s.record;
    record.running = running_count.load();
    return record;
}

void reset_startup_record() {
    StartupState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.record = StartupRecord();
    s.record.running = running_count.load();
}

void fail_next_startup(Gdiplus::Status status) {
    StartupState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.fail_next = true;
    s.fail_status = status;
}

void raise_in_next_startup() {
    StartupState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.raise_next = true;
}

}  // namespace vcplatform::seam
