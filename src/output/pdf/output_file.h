// The file a document is written into: a new file beside the target, under a name of its own, that takes the
// target's name only once it is whole and on disk. Until then the target is untouched; a document given up,
// or a write that fails, deletes the new file. On Windows the file is the saves' own replacement, with their
// temporary name (whose leftovers later saves remove); over the stand-in, whose GDI+ replaces files itself,
// it is a hidden file named and locked as the stand-in's saves name and lock theirs, so that their sweeps
// remove it when a killed document leaves it, and moved over the target in the same way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../file_replacement.h"
#include "Vellumcraft.h"

namespace Vellumcrafting::pdf {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the new file beside target (a NUL-terminated UTF-16 path). False when it can't be made.
    bool open(const WCHAR* target);
    // Buffers and writes; once a write fails every later one fails too, and commit() refuses.
    bool write(const void* bytes, std::size_t count);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // The bytes written so far: the offset of the next byte in the file.
    ULONGLONG offset() const { return offset_; }
    bool failed() const { return failed_; }
    // Takes back everything written after `offset` (one that offset() answered earlier).
    bool rewind(ULONGLONG offset);
    // Writes what is buffered, flushes the file to disk and moves it over the target.
    bool commit();
    // Deletes the new file; the target stays as it was.
    void abandon();

    // A hidden name in target's folder, of the stand-in's saves' form: ".vellumcraft-<first>-<second>-0.tmp",
    // the numbers in hexadecimal.
    static std::basic_string<WCHAR> sibling_name(const std::basic_string<WCHAR>& target, unsigned long first,
                                                 unsigned long second);

private:
    bool drain();
    bool open_own_temporary();
    void close();

    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::basic_string<WCHAR> target_, temporary_;  // temporary_: the own name, where there is no replacement
    std::unique_ptr<FileReplacement> replacement_;
    std::vector<BYTE> buffer_;
    ULONGLONG offset_ = 0;
    bool failed_ = false;
};

}  // namespace Vellumcrafting::pdf
