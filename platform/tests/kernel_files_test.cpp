// Kernel files: the Windows semantics the library counts on (dispositions, short reads at the end, exact
// positions, a move that replaces) and the errors of names and handles that are no files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <vcplatform/windows.h>

namespace {

// Each char is widened by value with no decoding, so this holds for ASCII text only, which is what
// the tests pass in.
std::basic_string<WCHAR> wide(const std::string& text) { return std::basic_string<WCHAR>(text.begin(), text.end()); }

class KernelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vcplatform-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    // Takes away the folder with all it holds, so a test may leave files behind, even when an
    // assertion ends it early.
    void TearDown() override { (void)std::system(("rm -rf " + folder).c_str()); }
    std::basic_string<WCHAR> name(const std::string& leaf) const { return wide(folder + "/" + leaf); }

    std::string folder;
};

TEST_F(KernelFiles, WritesReadsAndPositionsAsWindowsDoes) {
    const auto path = name("a.bin");
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(out, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    EXPECT_TRUE(FlushFileBuffers(out));
    EXPECT_TRUE(CloseHandle(out));
    // CREATE_NEW refuses a file that is there.
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{}, at{}, reached{};
    EXPECT_TRUE(GetFileSizeEx(in, &size));
    EXPECT_EQ(size.QuadPart, 10);
    // Seven of ten bytes lie before this position, so the read of 8 below finds only three: "789".
    at.QuadPart = 7;
    EXPECT_TRUE(SetFilePointerEx(in, at, &reached, FILE_BEGIN));
    EXPECT_EQ(reached.QuadPart, 7);
    char bytes[8] = {};
    EXPECT_TRUE(ReadFile(in, bytes, 8, &done, nullptr));  // the end comes first: fewer bytes, no failure
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(std::string(bytes, 3), "789");
    // The short read left the position at 10, so moving by -20 would land at -10, before the
    // start, and is refused.
    at.QuadPart = -20;
    EXPECT_FALSE(SetFilePointerEx(in, at, &reached, FILE_CURRENT));
    EXPECT_TRUE(CloseHandle(in));

    // Cut back to a position, and written on from there.
    HANDLE again = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    // SetEndOfFile cuts at the current position, so the seek has to come first. The file shrinks
    // to "0123", the position stays at 4, and the one byte written there makes the size 5.
    at.QuadPart = 4;
    EXPECT_TRUE(SetFilePointerEx(again, at, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(again));
    EXPECT_TRUE(WriteFile(again, "x", 1, &done, nullptr));
    EXPECT_TRUE(GetFileSizeEx(again, &size));
    EXPECT_EQ(size.QuadPart, 5);
    EXPECT_TRUE(CloseHandle(again));
    // Checked only after the later handle is closed too: even if that open was given the same
    // handle value again, the value names nothing open by now.
    EXPECT_FALSE(CloseHandle(in));  // no longer a file
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(KernelFiles, AMoveReplacesOnlyWhenAskedAndDeleteRemoves) {
    const auto first = name("first"), second = name("second");
    // Both files must exist before the move, so that it meets a target that is already there.
    for (const auto* path : {&first, &second}) {
        HANDLE h = CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    // The refused move has to leave the first file in place, since the next call moves it again.
    EXPECT_FALSE(MoveFileExW(first.c_str(), second.c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExW(first.c_str(), second.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(CreateFileW(first.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DeleteFileW(second.c_str()));
    // The move left one file under the second name and the line above removed it, so a second
    // delete finds nothing.
    EXPECT_FALSE(DeleteFileW(second.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelFiles, SharingNothingLocksTheFileAgainstOthersThatShareNothing) {
    const auto path = name("locked");
    // Stays open until after the reader is done; the refusal below depends on it.
    HANDLE first = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(first, "kept", 4, &done, nullptr));
    // Refused, and the file not truncated by the refused CREATE_ALWAYS.
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // An opener that does share for reading gets in while the first handle is still open: only
    // openers that share nothing shut each other out here.
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    EXPECT_TRUE(GetFileSizeEx(reader, &size));
    EXPECT_EQ(size.QuadPart, 4);
    EXPECT_TRUE(CloseHandle(reader));
    EXPECT_TRUE(CloseHandle(first));
    // The same call that was refused above succeeds once the first handle is closed, so the lock
    // lasts no longer than its handle.
    HANDLE again = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(again));
}

TEST_F(KernelFiles, NamesAndHandlesThatAreNoFilesAreRefused) {
    const WCHAR empty[] = {0};
    // A high surrogate with no low one after it is not valid UTF-16, so it cannot be turned into a
    // file name.
    const WCHAR lone_surrogate[] = {0xD800, 0};
    EXPECT_EQ(CreateFileW(empty, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileW(lone_surrogate, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileW(wide(folder).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);  // a folder
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The address of a local variable stands for a handle the library never gave out.
    int not_a_file = 0;
    // Starts at 7 so that the 0 expected below proves the failed read cleared the count.
    DWORD done = 7;
    char byte;
    EXPECT_FALSE(ReadFile(&not_a_file, &byte, 1, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, "x", 1, &done, nullptr));
    SYSTEMTIME now{};
    GetSystemTime(&now);
    // SYSTEMTIME holds the full year and counts months from 1, unlike the C library's tm, so a
    // value copied over without converting would fail one of these checks.
    EXPECT_GE(now.wYear, 2024);
    EXPECT_TRUE(now.wMonth >= 1 && now.wMonth <= 12);
}

}  // namespace
