// Whether a test asked saves to write under a temporary name instead of an unnamed file, or a sync to fail.
#include <atomic>

#include "../src/test_build.h"
#include "vcplatform_seam.h"

namespace vcplatform {
namespace {
std::atomic<bool> named_only{false};
std::atomic<bool> data_sync_fails{false}, folder_sync_fails{false};
}  // namespace

bool test_build::unnamed_files_refused() { return named_only.load(std::memory_order_relaxed); }

bool test_build::sync_refused(SyncStep step) {
    return (step == SyncStep::data ? data_sync_fails : folder_sync_fails).exchange(false);
}

void seam::refuse_unnamed_files(bool refused) { named_only.store(refused, std::memory_order_relaxed); }

void seam::fail_next_sync(bool folder) { (folder ? folder_sync_fails : data_sync_fails).store(true); }

}  // namespace vcplatform
