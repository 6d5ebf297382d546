/*
 * On Windows, gives a save a private file beside its target and moves that file into place at
 * commit. The constructor first sweeps the folder for leftovers, judging each by the process id
 * and creation time in its name, then builds its own name from the same two values and a counter.
 * The caller writes to written_path() and closes the file, then calls commit(); the destructor
 * deletes whatever was not moved. Elsewhere the target is written directly and commit() only
 * reports success.
 */
#include "file_replacement.h"

#ifdef _WIN32
#include <atomic>
#include <cwchar>
#include <new>
#endif

namespace Vellumcrafting {

#ifdef _WIN32
namespace {

constexpr wchar_t leftover_pattern[] = L".vellumcraft-pid*.tmp";
// ".vellumcraft-pid" + 8 + "-at" + 16 + "-" + 8 + ".tmp", and the NUL.
constexpr std::size_t name_units = 16 + 8 + 3 + 16 + 1 + 8 + 4 + 1;

// Treats both null and INVALID_HANDLE_VALUE as no handle, because OpenProcess fails with the first
// and CreateFileW with the second.
class KernelHandle {
public:
    explicit KernelHandle(HANDLE handle) : handle_(handle) {}
    ~KernelHandle() {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// The constructor already fetches the first entry into found, so a caller handles that entry
// before calling next(). Search handles need FindClose, hence a class apart from KernelHandle.
class FolderListing {
public:
    FolderListing(const wchar_t* pattern, WIN32_FIND_DATAW& found) : handle_(FindFirstFileW(pattern, &found)) {}
    ~FolderListing() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    bool listed() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool next(WIN32_FIND_DATAW& found) { return FindNextFileW(handle_, &found) != 0; }

private:
    HANDLE handle_;
};

unsigned long long as_number(const FILETIME& time) {
    // Widened before the shift, since a DWORD has only 32 bits: high 1 and low 5 give 4294967301.
    return static_cast<unsigned long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// When the process was created, 0 when that can't be read.
unsigned long long creation_time(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return as_number(created);
}

unsigned long long own_creation_time() {
    static const unsigned long long created = creation_time(GetCurrentProcess());
    return created;
}

// Whether the save that named a file may still be writing it: its process runs, and is the process that
// had the id then. A process that exists but can't be looked at counts as the writer.
bool writer_alive(DWORD process_id, unsigned long long created) {
    // An equal id is not enough: an earlier process may have had this one's id, and its leftover
    // carries another creation time.
    if (process_id == GetCurrentProcessId()) return created == own_creation_time();
    const KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
    if (!process.valid()) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD exit_code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so the exit
    // code is checked too.
    if (!GetExitCodeProcess(process.get(), &exit_code) || exit_code != STILL_ACTIVE) return false;
    const unsigned long long now_created = creation_time(process.get());
    // An unreadable creation time counts as a match, so in doubt the file is kept.
    return now_created == 0 || now_created == created;
}

// Reads the writer out of a leftover's name; false for a name of another form, which is left alone.
bool parse_name(const wchar_t* name, DWORD& process_id, unsigned long long& created) {
    unsigned long process = 0;
    unsigned long long time = 0;
    unsigned long sequence = 0;
    wchar_t tail[8] = {};
    // Reads up to five characters of the tail, one more than ".tmp" has, so that ".tmpx" fails the
    // comparison below instead of being cut to a match.
    if (std::swscanf(name, L".vellumcraft-pid%8lx-at%16llx-%8lx%5ls", &process, &time, &sequence, tail) != 4)
        return false;
    if (std::wcscmp(tail, L".tmp") != 0) return false;
    process_id = static_cast<DWORD>(process);
    created = time;
    return true;
}

// The length of the folder part of a path, its last separator included (0 for a bare name).
std::size_t folder_length(const wchar_t* path) {
    // "C:\out\a.bmp" gives 7 and "C:a.bmp" gives 2; the colon counts so that a drive-relative path
    // keeps its drive.
    std::size_t length = 0;
    for (std::size_t i = 0; path[i]; ++i)
        if (path[i] == L'\\' || path[i] == L'/' || path[i] == L':') length = i + 1;
    return length;
}

std::unique_ptr<WCHAR[]> in_folder(const wchar_t* path, std::size_t folder, const wchar_t* name) {
    const std::size_t name_length = std::wcslen(name);
    std::unique_ptr<WCHAR[]> joined(new (std::nothrow) WCHAR[folder + name_length + 1]);
    if (!joined) return joined;
    std::wmemcpy(joined.get(), path, folder);
    std::wmemcpy(joined.get() + folder, name, name_length + 1);
    return joined;
}

// Best effort: a failed allocation, listing or deletion is passed over and does not stop the save.
void remove_dead_leftovers(const wchar_t* target, std::size_t folder) {
    const std::unique_ptr<WCHAR[]> pattern = in_folder(target, folder, leftover_pattern);
    if (!pattern) return;
    WIN32_FIND_DATAW found{};
    FolderListing listing(pattern.get(), found);
    if (!listing.listed()) return;
    do {
        DWORD process_id = 0;
        unsigned long long created = 0;
        // The continue goes to the loop's condition, so the listing still advances past a skipped
        // entry.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !parse_name(found.cFileName, process_id, created))
            continue;
        if (writer_alive(process_id, created)) continue;
        if (const std::unique_ptr<WCHAR[]> leftover = in_folder(target, folder, found.cFileName))
            DeleteFileW(leftover.get());
    } while (listing.next(found));
}

// Data written by another handle reach the disk through a handle of this one's own.
bool flush(const wchar_t* path) {
    // Share mode 0 makes the open fail while another handle to the file is open, so the writer
    // must have closed it before commit().
    const KernelHandle file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() && FlushFileBuffers(file.get());
}

}  // namespace

// Keeps the target pointer, not a copy, so the text must stay valid until commit() is done.
FileReplacement::FileReplacement(const WCHAR* target) : target_(target) {
    const std::size_t folder = folder_length(target);
    remove_dead_leftovers(target, folder);
    static std::atomic<unsigned long> saves{0};
    wchar_t name[name_units];
    // The zero-padded widths are the ones name_units adds up and parse_name reads back, so the
    // three change together. The counter keeps names of simultaneous saves in one process apart.
    std::swprintf(name, name_units, L".vellumcraft-pid%08lx-at%016llx-%08lx.tmp",
                  static_cast<unsigned long>(GetCurrentProcessId()), own_creation_time(),
                  saves.fetch_add(1) & 0xffffffffUL);
    temporary_ = in_folder(target, folder, name);
    if (!temporary_) status_ = status_out_of_memory;
}

FileReplacement::~FileReplacement() {
    if (temporary_ && !committed_) DeleteFileW(temporary_.get());
}

const WCHAR* FileReplacement::written_path() const { return temporary_.get(); }

int FileReplacement::commit() {
    // Flushed before the move, so that the target's name never passes to data still waiting in the
    // cache. On either failure committed_ stays false and the destructor deletes the temporary
    // file.
    if (!flush(temporary_.get())) return status_save_failed;
    if (!MoveFileExW(temporary_.get(), target_, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return status_save_failed;
    committed_ = true;
    return status_ok;
}

#else

FileReplacement::FileReplacement(const WCHAR* target) : target_(target) {}

FileReplacement::~FileReplacement() = default;

const WCHAR* FileReplacement::written_path() const { return target_; }

int FileReplacement::commit() {
    committed_ = true;
    return status_ok;
}

#endif

}  // namespace Vellumcrafting
