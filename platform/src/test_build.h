// Where the stand-in's test build watches and steers it. The shipped library answers every one of these
// with "nothing asked" (shipped_build.cpp); the test build links platform/testing/ in its place, which
// records the calls and makes the failures its tests ask for. Nothing here is exported. What it asks of GDI+'s
// own calls is in gdiplus/gdiplus_test_build.h.
#pragma once

#include <cstddef>
#include <string>

#include "vcplatform/win_types.h"

namespace vcplatform::test_build {

// Kernel memory: whether the test asked this GlobalAlloc to fail, and what became of each block.
bool global_alloc_refused();
void global_block_allocated();
void global_block_freed(HGLOBAL block);
void unknown_block_freed();

// Picture buffers: records a request of this many bytes; true when it is above the test's limit.
bool picture_refused(std::size_t bytes);

// Where the memory facts (/proc/meminfo, /proc/self/..., /sys/fs/cgroup/...) are read: under the folder the test
// gave, or "" for the system's own.
std::string memory_facts_root();

// The DIB section GDI+ renders a bitmap into (GdipCreateHBITMAPFromBitmap) and GDI describes (GetObjectA): how
// the test asked the next one to come out unusable, taken by the call that asks. The section is not made at
// all, or GetObjectA describes it not at all (answering 0), with no bits, or with rows four bytes further apart
// than its pixels.
enum class SectionFault { none, not_made, not_described, no_bits, wider_rows };
SectionFault rendered_section_fault();

// Saves: whether the test asked them to write under a temporary name, as where the kernel has no unnamed files,
// and whether it asked the next sync of the file's data or of its folder to fail.
bool unnamed_files_refused();
enum class SyncStep { data, folder };
bool sync_refused(SyncStep step);

// The worker pool's number of threads the test set; 0 when it set none.
std::size_t pool_threads();

}  // namespace vcplatform::test_build
