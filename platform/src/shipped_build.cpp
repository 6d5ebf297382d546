// The shipped library's answers to the test build's questions: nothing is watched and nothing fails on
// request. The test build links platform/testing/ instead of this file.
#include "gdiplus/gdiplus_test_build.h"

namespace vcplatform::test_build {

bool global_alloc_refused() { return false; }
void global_block_allocated() {}
void global_block_freed(HGLOBAL) {}
void unknown_block_freed() {}
bool picture_refused(std::size_t) { return false; }
std::string memory_facts_root() { return std::string(); }
Gdiplus::Status startup_asked(UINT32) { return Gdiplus::Ok; }
void started(ULONG_PTR, int) {}
void shut_down(ULONG_PTR, int) {}
SectionFault rendered_section_fault() { return SectionFault::none; }
Gdiplus::Status draw_failure() { return Gdiplus::Ok; }
Gdiplus::Status rotate_flip_failure() { return Gdiplus::Ok; }
bool unnamed_files_refused() { return false; }
bool sync_refused(SyncStep) { return false; }
std::size_t pool_threads() { return 0; }

}  // namespace vcplatform::test_build
