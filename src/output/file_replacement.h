// A file that takes a target's place only once it is whole: GDI+ writes it under a temporary name beside
// the target, its data are flushed, and MoveFileExW moves it over the target with the move written
// through. A save that fails or is killed before the move leaves the old file as it was.
//
// The temporary name says that it is one and whose it is: ".vellumcraft-pid<P>-at<C>-<N>.tmp", P the
// writer's process id, C its creation time, N a count of the process's saves. Each replacement first
// removes the leftovers of killed saves in its folder: a name whose process is gone, or whose process id
// now belongs to a process created at another time. A live save's file is never removed, nor one of a
// process that can't be looked at.
//
// The stand-in's GDI+ replaces a file durably by itself (and keeps its mode and owner, and the symbolic
// link to it), so over the stand-in GDI+ writes the target and this class has nothing to do.
#pragma once

#include <memory>

#include "../frame/failure_record.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

class FileReplacement {
public:
    // Removes dead saves' leftovers beside target and names this save's file. Check status() first.
    explicit FileReplacement(const WCHAR* target);
    // Removes the written file unless it was moved over the target.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // status_ok, or status_out_of_memory when the temporary name could not be made.
    int status() const { return status_; }
    // Where GDI+ writes the new file.
    const WCHAR* written_path() const;
    // Flushes the written file and moves it over the target: status_ok or status_save_failed.
    int commit();

private:
    const WCHAR* target_;
    std::unique_ptr<WCHAR[]> temporary_;  // null over the stand-in
    bool committed_ = false;
    int status_ = status_ok;
};

// Writes a new file over target through a FileReplacement: `write(path)` writes it at path and answers
// status_ok or its failure (noting its own causes), and the file replaces the target only on status_ok. The
// system's answer is noted for the thread's failure record where the replacement fails: status_ok, the
// replacement's status_out_of_memory, write's failure, or commit()'s status_save_failed, the target as it was.
template <typename Write>
int write_replacing(const WCHAR* target, Write&& write) {
    FileReplacement replacement(target);
    if (replacement.status() != status_ok) {
        failure::note_system_error();
        return replacement.status();
    }
    const int written = write(replacement.written_path());
    if (written != status_ok) return written;
    const int committed = replacement.commit();
    if (committed != status_ok) failure::note_system_error();
    return committed;
}

// Saves bitmap to target through a FileReplacement with the encoder and its parameters (null for none),
// noting for the thread's failure record what the system or GDI+ answered: status_ok, the replacement's
// status_out_of_memory, or status_save_failed with the target as it was.
int save_replacing(Gdiplus::Bitmap& bitmap, const WCHAR* target, const CLSID& encoder,
                   const Gdiplus::EncoderParameters* parameters);

}  // namespace Vellumcrafting
