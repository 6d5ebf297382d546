// Reference-counted start-up and shut-down of GDI+.
#include <algorithm>
#include <mutex>
#include <vector>

#include "Vellumcraft.h"

namespace Vellumcrafting {
namespace {

// Guards everything below. Start-up and shut-down run under it too: an object built on another thread
// while the first one is still starting GDI+ waits until GDI+ runs and the token is shared, and one built
// while the last one shuts GDI+ down starts it again only after that shut-down.
std::mutex count_mutex;
INT32 live_instances = 0;
ULONG_PTR shared_token = 0;

// Objects whose start-up raised. Their constructor already took their count back, so their destructor
// must not count them down again, or GDI+ would be shut down under the feet of the live objects.
std::vector<const CGdiPlusInit*>* faulted_objects = nullptr;

bool remember_fault(const CGdiPlusInit* object) {
    try {
        if (!faulted_objects) faulted_objects = new std::vector<const CGdiPlusInit*>();
        faulted_objects->push_back(object);
        return true;
    } catch (...) {
        return false;
    }
}

bool forget_fault(const CGdiPlusInit* object) {
    if (!faulted_objects) return false;
    auto found = std::find(faulted_objects->begin(), faulted_objects->end(), object);
    if (found == faulted_objects->end()) return false;
    faulted_objects->erase(found);
    if (faulted_objects->empty()) {
        delete faulted_objects;
        faulted_objects = nullptr;
    }
    return true;
}

// Answers false when the start-up raised. MSVC guards it with structured exception handling, which
// catches every exception; mingw-w64's compiler has no __try/__except, so there, as on Linux, the nearest
// equivalent is a C++ catch-all around the call.
bool start_gdiplus_guarded(ULONG_PTR* token) {
    Gdiplus::GdiplusStartupInput input(nullptr, FALSE, FALSE);
    input.GdiplusVersion = 1;
#if defined(_MSC_VER)
    __try {
        Gdiplus::GdiplusStartup(token, &input, nullptr);
    } __except (EXCEPTION_EXECUTE_HANDLER) {
        return false;
    }
    return true;
#else
    try {
        Gdiplus::GdiplusStartup(token, &input, nullptr);
    } catch (...) {
        return false;
    }
    return true;
#endif
}

}  // namespace

CGdiPlusInit::CGdiPlusInit() : instance_count(0), token(0) {
    std::lock_guard<std::mutex> guard(count_mutex);
    instance_count = ++live_instances;
    if (instance_count <= 1 && !start_gdiplus_guarded(&token)) {
        instance_count = --live_instances;
        // Without a record the destructor would count this object down a second time; keeping it
        // counted as alive is the safe fallback.
        if (!remember_fault(this)) instance_count = ++live_instances;
    }
    if (token != 0) shared_token = token;
    token = shared_token;
}

CGdiPlusInit::~CGdiPlusInit() {
    std::lock_guard<std::mutex> guard(count_mutex);
    if (forget_fault(this)) return;
    instance_count = --live_instances;
    if (live_instances == 0) Gdiplus::GdiplusShutdown(token);
}

}  // namespace Vellumcrafting
