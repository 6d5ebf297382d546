// Each band of strips is written by a libtiff handle of its own, with the page's tags and strip size, into
// a file in memory; the strips are then copied from there, as they are, to the page's own handle. Whichever
// thread finishes the band that is next in the file writes it and any finished bands after it, so that the
// writing overlaps the compressing and a band's memory goes as soon as it is in the file.
#include "tiff_strips.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "../../worker_pool.h"

namespace vcplatform {
namespace {

// A file in memory behind one worker's handle. Its bytes are not cleared first: libtiff reads back only
// what it wrote, and a gap left by a seek is cleared when written past.
struct MemoryFile {
    std::unique_ptr<BYTE[]> bytes;
    std::size_t capacity = 0, size = 0;
    std::uint64_t position = 0;

    bool reserve(std::uint64_t wanted) {
        if (wanted <= capacity) return true;
        if (wanted > std::numeric_limits<std::size_t>::max() / 2) return false;
        const std::size_t grown = std::max(static_cast<std::size_t>(wanted), 2 * capacity);
        std::unique_ptr<BYTE[]> larger(new (std::nothrow) BYTE[grown]);
        if (!larger) return false;
        if (size > 0) std::memcpy(larger.get(), bytes.get(), size);
        bytes = std::move(larger);
        capacity = grown;
        return true;
    }
};

tsize_t memory_write(thandle_t handle, tdata_t data, tsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (size < 0) return -1;
    const std::uint64_t end = file->position + static_cast<std::uint64_t>(size);
    if (!file->reserve(end)) return -1;
    if (file->position > file->size) std::memset(file->bytes.get() + file->size, 0, file->position - file->size);
    if (size > 0) std::memcpy(file->bytes.get() + file->position, data, static_cast<std::size_t>(size));
    file->position = end;
    file->size = std::max<std::size_t>(file->size, end);
    return size;
}
tsize_t memory_read(thandle_t handle, tdata_t out, tsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->position >= file->size) return 0;
    const std::size_t count = std::min<std::uint64_t>(std::uint64_t(size), file->size - file->position);
    std::memcpy(out, file->bytes.get() + file->position, count);
    file->position += count;
    return static_cast<tsize_t>(count);
}
toff_t memory_seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const std::uint64_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->size : 0;
    file->position = base + offset;
    return file->position;
}
int memory_close(thandle_t) { return 0; }
toff_t memory_size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size; }
int memory_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void memory_unmap(thandle_t, tdata_t, toff_t) {}

struct StripBytes {
    std::uint64_t offset, count;
};

// One band's strips, compressed.
struct Band {
    std::size_t first_strip = 0, end_strip = 0;
    MemoryFile file;
    std::vector<StripBytes> strips;
    Outcome status = Outcome::ok;
};

Outcome compress_band(const TiffPage& page, Band& band) {
    const UINT first = static_cast<UINT>(band.first_strip * page.rows_per_strip);
    const UINT end = static_cast<UINT>(
        std::min<std::uint64_t>(page.bitmap.height, std::uint64_t(band.end_strip) * page.rows_per_strip));
    try {
        band.strips.reserve(band.end_strip - band.first_strip);
    } catch (const std::exception&) {
        return Outcome::out_of_memory;
    }
    // LZW's codes of at most 12 bits a byte make at most one and a half times the rows (the file grows
    // past that where another coding needs it); memory not written is never touched.
    const std::uint64_t row_bytes = (std::uint64_t(page.bitmap.width) * page.form.samples * page.form.bits + 7) / 8;
    if (!band.file.reserve(std::uint64_t(end - first) * row_bytes * 3 / 2 + 4096)) return Outcome::out_of_memory;
    TIFF* tiff = TIFFClientOpenExt("strips", "w", &band.file, memory_read, memory_write, memory_seek, memory_close,
                                   memory_size, memory_map, memory_unmap, page.options);
    if (!tiff) return Outcome::out_of_memory;
    Outcome status = Outcome::out_of_memory;
    if (set_tiff_page_tags(tiff, page, end - first) && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.rows_per_strip)) {
        status = write_tiff_rows(tiff, page, first, end);
        if (status == Outcome::ok && TIFFFlushData(tiff) != 1) status = Outcome::out_of_memory;
    }
    for (std::size_t s = 0; status == Outcome::ok && s < band.end_strip - band.first_strip; ++s) {
        const StripBytes strip{TIFFGetStrileOffset(tiff, static_cast<uint32_t>(s)),
                               TIFFGetStrileByteCount(tiff, static_cast<uint32_t>(s))};
        if (strip.offset > band.file.size || strip.count > band.file.size - strip.offset)
            status = Outcome::out_of_memory;
        else
            band.strips.push_back(strip);
    }
    TIFFClose(tiff);
    return status;
}

// Writes finished bands to the page's handle in their order, from whichever thread finishes the next.
class InOrderWriter {
public:
    InOrderWriter(TIFF* tiff, std::vector<Band>& bands) : tiff_(tiff), bands_(bands), finished_(bands.size()) {}

    void finished(std::size_t band) {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_[band] = true;
        if (writing_) return;  // the thread writing will come to it
        writing_ = true;
        while (next_ < bands_.size() && finished_[next_]) {
            Band& next = bands_[next_];
            lock.unlock();
            write(next);
            lock.lock();
            ++next_;
        }
        writing_ = false;
    }

    // After every band has finished: the first failure in the file's order, or ok.
    Outcome status() const {
        for (const Band& band : bands_)
            if (band.status != Outcome::ok) return band.status;
        return Outcome::ok;
    }

private:
    void write(Band& band) {
        // Nothing is written after a band that failed.
        if (failed_ || band.status != Outcome::ok) {
            failed_ = true;
            return;
        }
        for (std::size_t i = 0; i < band.strips.size(); ++i) {
            const StripBytes& strip = band.strips[i];
            if (TIFFWriteRawStrip(tiff_, static_cast<uint32_t>(band.first_strip + i),
                                  band.file.bytes.get() + strip.offset, static_cast<tmsize_t>(strip.count)) < 0) {
                band.status = Outcome::win32_error;
                failed_ = true;
                break;
            }
        }
        band.file = MemoryFile();
    }

    TIFF* const tiff_;
    std::vector<Band>& bands_;
    std::mutex mutex_;
    std::vector<bool> finished_;
    std::size_t next_ = 0;
    bool writing_ = false;
    bool failed_ = false;  // only the writing thread touches it
};

}  // namespace

Outcome write_tiff_strips_on_pool(TIFF* tiff, const TiffPage& page, std::size_t strips, std::size_t min_band) {
    std::size_t count = std::min(strips / std::max<std::size_t>(min_band, 1), 4 * pool_threads());
    if (count < 1) count = 1;
    std::vector<Band> bands;
    std::unique_ptr<InOrderWriter> writer;
    try {
        bands.resize(count);
        writer = std::make_unique<InOrderWriter>(tiff, bands);
    } catch (const std::exception&) {
        return Outcome::out_of_memory;
    }
    for (std::size_t b = 0; b < count; ++b) {
        bands[b].first_strip = strips * b / count;
        bands[b].end_strip = strips * (b + 1) / count;
    }
    run_tasks(count, [&](std::size_t b) {
        bands[b].status = compress_band(page, bands[b]);
        writer->finished(b);
    });
    return writer->status();
}

}  // namespace vcplatform
