/*
 * Has an image saved to a scratch file next to a given path, reads that file back whole into
 * memory, and deletes it on every way out. The counter shared by the process gives each call a
 * file name with its own number.
 */
#include "encoded_page.h"

#include <atomic>

#include "../../frame/wide_path.h"
#include "byte_source.h"

namespace Vellumcrafting::pdf {
namespace {

std::atomic<unsigned long> encodings{0};

// The encoder's file, deleted with the object whatever became of it.
class EncoderFile {
public:
    explicit EncoderFile(const std::string& beside)
        : path_(beside + "." + std::to_string(encodings.fetch_add(1)) + ".vellumcraft-page"),
          wide_(path_.data(), static_cast<UINT>(path_.size())) {}
    ~EncoderFile() {
        if (wide_.status() == status_ok) DeleteFileW(wide_.name());
    }
    EncoderFile(const EncoderFile&) = delete;
    EncoderFile& operator=(const EncoderFile&) = delete;

    const std::string& path() const { return path_; }
    const WidePath& wide() const { return wide_; }

private:
    // Declared before wide_, which the constructor builds from this string's bytes.
    std::string path_;
    WidePath wide_;
};

}  // namespace

int encode_page(const CVellumcraft& image, const std::string& beside, CVellumcraft::save_mode mode,
                const save_options& options, std::vector<BYTE>& bytes) {
    const EncoderFile file(beside);
    if (file.wide().status() != status_ok) return file.wide().status();
    const int saved = image.save_file(file.path().data(), static_cast<UINT>(file.path().size()), mode, options);
    if (saved != status_ok) return saved;
    // Declared after the scratch file's object, so it is destroyed first and the deletion comes
    // last.
    SourceFile written;
    // read_at() takes its count as a DWORD, so a larger file is refused before the casts below.
    if (!written.open(file.wide().name()) || written.size() > 0xFFFFFFFFu) return status_save_failed;
    bytes.resize(static_cast<std::size_t>(written.size()));
    if (!written.read_at(0, bytes.data(), static_cast<DWORD>(bytes.size()))) return status_save_failed;
    return status_ok;
}

}  // namespace Vellumcrafting::pdf
