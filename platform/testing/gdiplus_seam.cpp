// The test build's watch over GDI+ start-up and live handles, and the failures asked of start-up, draws
// and turns.
#include <atomic>
#include <mutex>
#include <stdexcept>

#include "../src/gdiplus/gdiplus_test_build.h"
#include "../src/handle_counts.h"
#include "vcplatform_seam.h"

namespace vcplatform {
namespace {

// Start-up state shared by the hooks in test_build and the controls in seam, all guarded by mutex.
// The two requests are independent flags that startup_asked clears as it honours them; resetting
// the record leaves them armed.
struct StartupWatch {
    std::mutex mutex;
    seam::StartupRecord record;
    bool fail_next = false;
    Gdiplus::Status fail_status = Gdiplus::GenericError;
    bool raise_next = false;
};

StartupWatch& startup_watch() {
    // Never destroyed: a host's static may shut GDI+ down while the process exits.
    static StartupWatch* instance = new StartupWatch();
    return *instance;
}

// A failure asked of the next few calls of one kind: after successes_left more successful calls, the
// next one answers status. Negative: none asked for.
struct Fault {
    std::mutex mutex;
    long successes_left = -1;
    Gdiplus::Status status = Gdiplus::GenericError;

    void ask(long successes, Gdiplus::Status answer) {
        std::lock_guard<std::mutex> guard(mutex);
        successes_left = successes;
        status = answer;
    }
    // Tests and counts down under one lock, so concurrent calls can't both take the same failure.
    // With successes_left at 2, two calls answer Ok (2 to 1, 1 to 0); the third finds 0, leaves -1
    // and answers status. From then on the count is negative and every call answers Ok until ask
    // is called again.
    Gdiplus::Status due() {
        std::lock_guard<std::mutex> guard(mutex);
        if (successes_left < 0) return Gdiplus::Ok;
        if (successes_left-- > 0) return Gdiplus::Ok;
        return status;
    }
};

Fault& draw_fault() {
    static Fault* instance = new Fault();
    return *instance;
}

Fault& rotate_flip_fault() {
    static Fault* instance = new Fault();
    return *instance;
}

// The fault asked of the next rendered section, as a test_build::SectionFault; the seam's names are the same.
std::atomic<int> section_fault{0};
using seam::SectionFault;
// rendered_section_fault turns the stored int straight into the other enum, so the values must
// match, not just the names. A reordering on one side stops the build here instead of producing a
// different fault.
static_assert(int(SectionFault::none) == int(test_build::SectionFault::none) &&
              int(SectionFault::not_made) == int(test_build::SectionFault::not_made) &&
              int(SectionFault::not_described) == int(test_build::SectionFault::not_described) &&
              int(SectionFault::no_bits) == int(test_build::SectionFault::no_bits) &&
              int(SectionFault::wider_rows) == int(test_build::SectionFault::wider_rows));

}  // namespace

namespace test_build {

// The call is counted and its version kept before any failure is decided, so refused start-ups
// show in the record too. When both requests are armed the exception goes first, and fail_next
// stays set for the following call.
Gdiplus::Status startup_asked(UINT32 version) {
    StartupWatch& w = startup_watch();
    std::unique_lock<std::mutex> guard(w.mutex);
    ++w.record.startup_calls;
    w.record.last_version = version;
    if (w.raise_next) {
        w.raise_next = false;
        guard.unlock();
        throw std::runtime_error("GdiplusStartup raised at the test seam's request");
    }
    if (!w.fail_next) return Gdiplus::Ok;
    w.fail_next = false;
    return w.fail_status;
}

void started(ULONG_PTR token, int running) {
    StartupWatch& w = startup_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.record.last_token_given = token;
    w.record.running = running;
}

void shut_down(ULONG_PTR token, int running) {
    StartupWatch& w = startup_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    ++w.record.shutdown_calls;
    w.record.last_token_shut_down = token;
    w.record.running = running;
}

// The exchange reads and clears in one step, so a requested fault reaches a single caller even
// when several threads ask.
SectionFault rendered_section_fault() { return static_cast<SectionFault>(section_fault.exchange(0)); }

Gdiplus::Status draw_failure() { return draw_fault().due(); }

Gdiplus::Status rotate_flip_failure() { return rotate_flip_fault().due(); }

}  // namespace test_build

namespace seam {

StartupRecord startup_record() {
    StartupWatch& w = startup_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    return w.record;
}

// The running count describes GDI+'s present state, not past calls, so it survives the reset while
// the call counts and tokens start afresh.
void reset_startup_record() {
    StartupWatch& w = startup_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    const int running = w.record.running;
    w.record = StartupRecord();
    w.record.running = running;
}

void fail_next_startup(Gdiplus::Status status) {
    StartupWatch& w = startup_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.fail_next = true;
    w.fail_status = status;
}

void raise_in_next_startup() {
    StartupWatch& w = startup_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.raise_next = true;
}

void fail_image_draw_after(long successes, Gdiplus::Status status) { draw_fault().ask(successes, status); }

// One slot, not a queue: a second request before the first is taken replaces it, and
// SectionFault::none withdraws it.
void spoil_next_rendered_section(SectionFault fault) { section_fault.store(static_cast<int>(fault)); }

// Zero successes makes the very next call fail, after which the fault is spent.
void fail_next_rotate_flip(Gdiplus::Status status) { rotate_flip_fault().ask(0, status); }

// Each counter is loaded separately, so the record is a consistent snapshot only while no other
// thread creates or releases handles.
HandleRecord handle_record() {
    const state::HandleCounters& h = state::handles();
    HandleRecord record;
    record.images = static_cast<std::size_t>(h.images.load());
    record.graphics = static_cast<std::size_t>(h.graphics.load());
    record.brushes = static_cast<std::size_t>(h.brushes.load());
    record.image_attributes = static_cast<std::size_t>(h.image_attributes.load());
    record.device_contexts = static_cast<std::size_t>(h.device_contexts.load());
    record.gdi_bitmaps = static_cast<std::size_t>(h.gdi_bitmaps.load());
    return record;
}

}  // namespace seam
}  // namespace vcplatform
