// Test seam of the stand-in: counts and steers platform calls. Test code only; not part of the public API.
#pragma once

#include <vcplatform/gdiplus.h>
#include <cstddef>
#include <cstdint>

#define VCPLATFORM_SEAM_API __attribute__((visibility("default")))

namespace vcplatform::seam {

// GDI+ start-up and shut-down.
struct StartupRecord {
    int startup_calls = 0;
    int shutdown_calls = 0;
    UINT32 last_version = 0;
    ULONG_PTR last_token_given = 0;      // the token the last successful start-up handed out
    ULONG_PTR last_token_shut_down = 0;  // the token the last shut-down was called with
    int running = 0;                     // nesting count of GDI+ right now
};
VCPLATFORM_SEAM_API StartupRecord startup_record();
VCPLATFORM_SEAM_API void reset_startup_record();
// The next GdiplusStartup answers this status without starting GDI+ (and leaves the token alone).
VCPLATFORM_SEAM_API void fail_next_startup(Gdiplus::Status status);
// The next GdiplusStartup throws instead of answering.
VCPLATFORM_SEAM_API void raise_in_next_startup();

// Global memory.
struct MemoryRecord {
    std::size_t live_blocks = 0;
    std::uint64_t allocations = 0;
    std::uint64_t frees = 0;
    std::uint64_t failed_frees = 0;  // GlobalFree of a handle the stand-in did not know
};
VCPLATFORM_SEAM_API MemoryRecord memory_record();
// After `successes` more successful GlobalAlloc calls, the next one answers null. A negative value clears it.
VCPLATFORM_SEAM_API void fail_global_alloc_after(long successes);
// Answers the number of times this block has been freed: 0 while live, 1 after GlobalFree (remembered for
// the 65,536 most recent frees).
VCPLATFORM_SEAM_API int times_freed(HGLOBAL block);
// Frees the page-sized blocks kept for reuse, so that a measure of memory sees what a load or a turn
// takes of fresh memory.
VCPLATFORM_SEAM_API void release_kept_blocks();

// Live handles of each kind, for leak checks across a library call.
struct HandleRecord {
    std::size_t images = 0;
    std::size_t graphics = 0;
    std::size_t brushes = 0;
    std::size_t image_attributes = 0;
    std::size_t device_contexts = 0;
    std::size_t gdi_bitmaps = 0;
};
VCPLATFORM_SEAM_API HandleRecord handle_record();

// From now on, picture buffers (decoded bitmaps, DIB sections, global blocks) larger than bytes are refused as
// if memory had run out; 0 lifts the limit. Lets fuzzing skip pictures too big to decode quickly.
VCPLATFORM_SEAM_API void limit_picture_bytes(std::size_t bytes);
// From now on the stand-in reads what memory the process can have (/proc/meminfo, /proc/self/cgroup,
// /proc/self/statm, /sys/fs/cgroup/...) under this folder instead of the root; null or "" goes back to the root.
VCPLATFORM_SEAM_API void read_memory_facts_under(const char* root);
// The bytes of the big picture blocks (64 MiB and more) the stand-in counts as held: every one given back
// must leave the count, or the process would in time be refused every picture.
VCPLATFORM_SEAM_API std::size_t held_big_block_bytes();
// The largest picture buffer the stand-in tried to allocate since the last reset, in bytes, whether or not
// the allocation succeeded: what an input made it try to hold. Sizes refused outright by its own limits are
// not tried.
VCPLATFORM_SEAM_API std::size_t largest_picture_request();
VCPLATFORM_SEAM_API void reset_largest_picture_request();

// Image draws (GdipDrawImageI, GdipDrawImageRectI): after `successes` more successful draws, the next one
// answers `status` without drawing. A negative value clears it.
VCPLATFORM_SEAM_API void fail_image_draw_after(long successes, Gdiplus::Status status);

// The DIB section the next GdipCreateHBITMAPFromBitmap renders comes out unusable: not made at all (the call
// answers OutOfMemory and no handle), or made and then described by GetObjectA not at all (it answers 0 and
// writes nothing), with no bits, or with rows four bytes further apart than its pixels need. none clears it.
enum class SectionFault { none, not_made, not_described, no_bits, wider_rows };
VCPLATFORM_SEAM_API void spoil_next_rendered_section(SectionFault fault);

// The next GdipImageRotateFlip answers `status` and leaves the bitmap as it was.
VCPLATFORM_SEAM_API void fail_next_rotate_flip(Gdiplus::Status status);

// Saves: while set, GdipSaveImageToFile writes under a hidden temporary name, as it does where the kernel
// gives no unnamed files (O_TMPFILE), instead of an unnamed file.
VCPLATFORM_SEAM_API void refuse_unnamed_files(bool refused);
// The next save's fsync of its data (folder false) or of its folder after the rename (folder true) fails
// with EIO.
VCPLATFORM_SEAM_API void fail_next_sync(bool folder);

// The worker pool: from now on every call that splits its work uses exactly this many threads, its own
// included, whatever the machine has; 0 goes back to the default. Lets a test compare one thread with many.
VCPLATFORM_SEAM_API void set_pool_threads(std::size_t threads);

}  // namespace vcplatform::seam
