#include "dib_registry.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace Vellumcrafting {
namespace {

class DIB_registry_entry {
public:
    DIB_registry_entry(HGLOBAL h, UINT32 n) : handle(h), count(n) {}
    virtual ~DIB_registry_entry() = default;
    DIB_registry_entry(const DIB_registry_entry&) = default;
    DIB_registry_entry& operator=(const DIB_registry_entry&) = default;

    HGLOBAL handle;
    UINT32 count;
};

using Registry = std::vector<DIB_registry_entry>;

// Every load, copy and destruction in the process passes through here, on whichever thread the host
// runs it, so everything below is read and written under this lock. It is constant-initialised, and so
// usable from the first call on and still at exit, whatever the order of static construction.
std::mutex registry_mutex;
Registry* registry = nullptr;
bool registry_created = false;
bool growth_fails_once = false;

// Once the registry could not record a holder, or has been torn down at exit, a count that reaches 0
// may still have a holder the registry never saw. From then on no drop answers 0: a block is kept
// rather than freed under a holder's feet.
bool tracking_lost = false;

void create_registry_once() {
    if (registry_created) return;
    registry_created = true;
    registry = new (std::nothrow) Registry();
    if (!registry) tracking_lost = true;
    std::atexit(registry_internals::exit_handler);
}

Registry::iterator find_entry(HGLOBAL handle) {
    for (auto it = registry->begin(); it != registry->end(); ++it)
        if (it->handle == handle) return it;
    return registry->end();
}

bool append_entry(HGLOBAL handle) {
    try {
        if (growth_fails_once) {
            growth_fails_once = false;
            throw std::bad_alloc();
        }
        registry->emplace_back(handle, 1u);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

UINT32 add_reference(HGLOBAL handle) {
    if (!registry) return 1;
    auto entry = find_entry(handle);
    if (entry != registry->end()) return ++entry->count;
    if (!append_entry(handle)) tracking_lost = true;
    return 1;
}

UINT32 drop_reference(HGLOBAL handle) {
    // A drop without an entry never answers 0: that would make the caller free a block nobody registered.
    if (!registry) return 1;
    auto entry = find_entry(handle);
    if (entry == registry->end()) return 1;
    if (--entry->count != 0) return entry->count;
    registry->erase(entry);
    return tracking_lost ? 1 : 0;
}

}  // namespace

UINT32 DIB_registry_adjust(HGLOBAL handle, bool add) {
    std::lock_guard<std::mutex> guard(registry_mutex);
    create_registry_once();
    if (!handle) return 0;
    return add ? add_reference(handle) : drop_reference(handle);
}

namespace registry_internals {

void exit_handler() {
    std::lock_guard<std::mutex> guard(registry_mutex);
    delete registry;
    registry = nullptr;
    tracking_lost = true;
}

void fail_next_growth() {
    std::lock_guard<std::mutex> guard(registry_mutex);
    growth_fails_once = true;
}

}  // namespace registry_internals
}  // namespace Vellumcrafting
