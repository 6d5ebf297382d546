/*
 * Checks the global memory and code page calls that vcplatform/windows.h declares, by their return
 * values, the last error and the contents of the buffers. The memory tests go from allocation
 * through lock and unlock to free, and use the seam to set the worker pool's thread count, inject
 * an allocation failure and read counters. Those seam settings and the last error outlive a single
 * call, so the order of statements within a test matters. The code page tests convert both ways
 * between UTF-8 and UTF-16 and expect malformed input to fail as a whole.
 */
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <cstring>
#include <string>

#include <vcplatform/windows.h>

namespace {

TEST(GlobalMemory, FixedHandleIsTheAddressAndMoveableIsNot) {
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalSize(fixed), 16u);
    EXPECT_EQ(GlobalFree(fixed), nullptr);

    HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(moveable, nullptr);
    void* address = GlobalLock(moveable);
    ASSERT_NE(address, nullptr);
    EXPECT_NE(address, moveable);
    // A second lock returns the same address but adds to the lock count, so two unlocks are needed
    // to bring it back to zero.
    EXPECT_EQ(GlobalLock(moveable), address);
    EXPECT_TRUE(GlobalUnlock(moveable));   // still locked once
    EXPECT_FALSE(GlobalUnlock(moveable));  // now unlocked
    // Both this unlock and the next one return FALSE, so only the last error tells a count that
    // has just reached zero from a block that held no lock. It must be read before another call
    // changes it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(GlobalUnlock(moveable));  // was not locked
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_EQ(GlobalFree(moveable), nullptr);
}

// A small block and big ones, whose freed memory is kept and cleared again on the worker pool, each asked for
// right after a block of the same size was filled and freed; a big one by one thread and by several, and one
// whose end is no page's.
TEST(GlobalMemory, ZeroInitFillsWithZerosEvenWhereFreedMemoryIsReused) {
    for (std::size_t threads : {1, 8})
        for (SIZE_T size : {SIZE_T(4096), SIZE_T(8) << 20, (SIZE_T(8) << 20) + 13})
            for (UINT flags : {UINT(GMEM_FIXED | GMEM_ZEROINIT), UINT(GMEM_MOVEABLE | GMEM_ZEROINIT)}) {
                vcplatform::seam::set_pool_threads(threads);
                HGLOBAL dirty = GlobalAlloc(GMEM_FIXED, size);
                ASSERT_NE(dirty, nullptr);
                // Any byte left over from this block would show as 0xab in the next one of the
                // same size, so a reused block that was not cleared fails the check below.
                std::memset(dirty, 0xab, size);
                GlobalFree(dirty);
                HGLOBAL block = GlobalAlloc(flags, size);
                // Locking serves both flag sets: a fixed handle comes back as it is, a moveable
                // one gives the address of its bytes.
                const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
                ASSERT_NE(bytes, nullptr);
                ASSERT_EQ(GlobalSize(block), size);
                for (SIZE_T i = 0; i < size; ++i)
                    ASSERT_EQ(bytes[i], 0)
                        << threads << " threads, flags " << flags << ", byte " << i << " of " << size;
                GlobalUnlock(block);
                GlobalFree(block);
            }
    vcplatform::seam::set_pool_threads(0);
}

TEST(GlobalMemory, BadHandlesAreAnsweredNotDereferenced) {
    // A valid address that GlobalAlloc never returned, so the calls must recognise their own
    // handles instead of reading a header near the pointer.
    int not_a_block = 0;
    HGLOBAL bogus = &not_a_block;
    EXPECT_EQ(GlobalLock(bogus), nullptr);
    EXPECT_EQ(GlobalSize(bogus), 0u);
    EXPECT_FALSE(GlobalUnlock(bogus));
    EXPECT_EQ(GlobalFree(bogus), bogus);  // failure answers the handle
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);

    // A stale handle gets the same answers as a foreign one: it no longer locks, and a second free
    // hands it back as a failure.
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
    GlobalFree(freed);
    EXPECT_EQ(GlobalLock(freed), nullptr);
    EXPECT_EQ(GlobalFree(freed), freed);
}

TEST(GlobalMemory, HugeRequestsAndInjectedFailuresAnswerNull) {
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_T(1) << 40), nullptr);
    // The argument is how many allocations still succeed: with 1, the first passes, the second
    // fails, and the third passes again because the failure is injected only once.
    vcplatform::seam::fail_global_alloc_after(1);
    HGLOBAL first = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 8), nullptr);
    HGLOBAL third = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_NE(third, nullptr);
    GlobalFree(first);
    GlobalFree(third);
}

TEST(GlobalMemory, SeamCountsFrees) {
    // Counters are compared as differences, since blocks of earlier tests may already be included
    // in them.
    const auto before = vcplatform::seam::memory_record();
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_EQ(vcplatform::seam::times_freed(block), 0);
    GlobalFree(block);
    // The freed handle serves only as a key here; its memory is not read.
    EXPECT_EQ(vcplatform::seam::times_freed(block), 1);
    const auto after = vcplatform::seam::memory_record();
    EXPECT_EQ(after.allocations - before.allocations, 1u);
    EXPECT_EQ(after.frees - before.frees, 1u);
    EXPECT_EQ(after.live_blocks, before.live_blocks);
}

// Converts the first count bytes and returns just the units reported as written. A result of zero
// becomes a marker text, so success and failure can be compared in one table.
std::u16string widen(const std::string& text, int count) {
    char16_t out[64];
    // If the call reported more units than it stored, the filler would appear in the result and
    // break the comparison.
    std::fill(std::begin(out), std::end(out), u'#');
    int written = MultiByteToWideChar(CP_ACP, 0, text.data(), count, out, 63);
    return written ? std::u16string(out, static_cast<std::size_t>(written)) : std::u16string(u"<failed>");
}

TEST(CodePage, AnsiIsUtf8AndOnlyWellFormedInputConverts) {
    const struct {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"plain.png", u"plain.png"},         {"caf\xc3\xa9", u"caf\u00e9"}, {"\xe2\x82\xac", u"\u20ac"},
        {"\xf0\x9f\x93\x84", u"\U0001F4C4"}, {"bad\xff", u"<failed>"},  // not UTF-8 at all
        {"\xc0\xaf", u"<failed>"},                                      // overlong
        {"\xed\xa0\x80", u"<failed>"},                                  // a surrogate
        {"\xe2\x82", u"<failed>"},                                      // truncated sequence
        {"\xf4\x90\x80\x80", u"<failed>"},                              // above U+10FFFF
    };
    // The explicit size leaves the terminating NUL out of the conversion, so the expected strings
    // hold none. The four-byte case gives two units, a surrogate pair.
    for (const auto& c : cases) EXPECT_EQ(widen(c.bytes, static_cast<int>(c.bytes.size())), c.expected) << c.bytes;
}

TEST(CodePage, FailureWritesNothingAndCountsAreHonoured) {
    char16_t out[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ok\xff", 3, out, 8), 0);
    // The valid "ok" before the bad byte is not delivered either: the filler is still in place.
    EXPECT_EQ(out[0], u'x');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, out, 8), 0);     // zero length fails
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 6, out, 3), 0);  // no room
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(out[0], u'x');
    // With no buffer and a size of 0 the call only measures: three letters and the NUL make 4.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);  // -1 counts the NUL
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\0b", 3, out, 8), 3);      // an embedded NUL converts
    EXPECT_EQ(out[1], u'\0');
}

TEST(CodePage, WideToUtf8RoundTripsAndRefusesLoneSurrogates) {
    const char16_t name[] = u"r\u00e9sum\u00e9 \U0001F4C4";
    char out[32] = {};
    // The length of -1 takes the terminator along, so out ends up as a C string: 13 bytes of text
    // and the NUL.
    int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, out, sizeof out, nullptr, nullptr);
    ASSERT_GT(bytes, 0);
    EXPECT_STREQ(out, "r\xc3\xa9sum\xc3\xa9 \xf0\x9f\x93\x84");
    // 0xd800 is the first half of a pair, but u'b' follows instead of a second half, so there is
    // no character to encode.
    const char16_t lone[] = {u'a', 0xd800, u'b', 0};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, -1, out, sizeof out, nullptr, nullptr), 0);
}

}  // namespace
