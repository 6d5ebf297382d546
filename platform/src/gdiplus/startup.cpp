// GDI+ start-up and shut-down, counted as GDI+ counts them: every successful start-up needs its own
// shut-down, and GDI+ runs while the count is above 0.
#include <atomic>
#include <mutex>

#include "../worker_pool.h"
#include "gdiplus_test_build.h"
#include "runtime.h"

namespace {

struct StartupState {
    std::mutex mutex;
    ULONG_PTR next_token = 0x5a17;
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
    const Status asked = vcplatform::test_build::startup_asked(input ? input->GdiplusVersion : 0);
    if (asked != Ok) return asked;
    StartupState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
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
    vcplatform::test_build::started(*token, running_count.fetch_add(1) + 1);
    return Ok;
}

VOID WINAPI GdiplusShutdown(ULONG_PTR token) {
    StartupState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    int running = running_count.load();
    if (running > 0) running_count.store(running - 1);
    vcplatform::test_build::shut_down(token, running_count.load());
    if (running == 1) vcplatform::stop_pool();
}

}  // namespace Gdiplus
