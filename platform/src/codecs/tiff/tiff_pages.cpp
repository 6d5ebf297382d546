// Counting the pages of a TIFF: the IFDs on the main chain, walked with Brent's cycle finder so that a
// chain of any length, or one that loops back on itself, is counted in constant memory and linear time.
// Only each IFD's entry count and next-IFD offset are read. A link to an IFD that is not wholly in the file
// ends the chain: a file cut short in a page keeps the pages before it, as other readers keep them. The IFD
// offsets found are kept for the next decode of the same file (page_index.h), which then walks nothing.
#include <memory>
#include <new>

#include "../common/decoders.h"
#include "../common/page_index.h"
#include "tiff_pages.h"

namespace vcplatform::codecs {
namespace {

struct ChainReader {
    ImageFile& file;
    bool big_endian = false;
    bool big_tiff = false;  // 8-byte counts and offsets, 20-byte entries

    std::uint64_t number(const BYTE* p, unsigned bytes) const {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) v |= std::uint64_t(p[big_endian ? bytes - 1 - i : i]) << (8 * i);
        return v;
    }

    // The offset of the IFD after the one at `offset` (0 at the end of the chain); false when either is
    // not in the file.
    bool next(std::uint64_t offset, std::uint64_t& following) const {
        const unsigned count_bytes = big_tiff ? 8 : 2, offset_bytes = big_tiff ? 8 : 4;
        const unsigned entry_bytes = big_tiff ? 20 : 12;
        BYTE buffer[8];
        if (offset > file.size() || !file.read_exact_at(offset, buffer, count_bytes)) return false;
        const std::uint64_t entries = number(buffer, count_bytes);
        // Entries beyond the file can't be there; this also keeps the sum below from wrapping.
        if (entries > file.size() / entry_bytes) return false;
        const std::uint64_t at = offset + count_bytes + entries * entry_bytes;
        if (!file.read_exact_at(at, buffer, offset_bytes)) return false;
        following = number(buffer, offset_bytes);
        return true;
    }
};

// Files of more pages than this are walked every time rather than indexed.
constexpr std::uint64_t most_indexed_pages = std::uint64_t(1) << 20;

// The IFD offsets of the first `pages` pages, walked again now that the chain is known to hold them.
std::shared_ptr<const TiffPages> index_of(const ChainReader& chain, std::uint64_t first, std::uint64_t pages) {
    auto index = std::make_shared<TiffPages>();
    index->reserve(static_cast<std::size_t>(pages));
    for (std::uint64_t at = first; index->size() < pages; chain.next(at, at)) index->push_back(at);
    return index;
}

// Keeps the chain's index for the next decode of the file, and hands it to the caller.
void remember(ImageFile& file, const ChainReader& chain, std::uint64_t first, std::uint64_t pages,
              std::shared_ptr<const TiffPages>* ifds) {
    if (pages > most_indexed_pages) return;
    std::shared_ptr<const TiffPages> index;
    try {
        index = index_of(chain, first, pages);
    } catch (const std::bad_alloc&) {
        return;  // the next decode walks the chain again
    }
    if (file.io_failed() || index->size() != pages) return;
    remember_tiff_pages(file, index);
    if (ifds) *ifds = std::move(index);
}

Outcome walk_chain(ImageFile& file, std::uint32_t& pages, std::shared_ptr<const TiffPages>* ifds);

}  // namespace

Outcome count_tiff_pages(ImageFile& file, std::uint32_t& pages, std::shared_ptr<const TiffPages>* ifds) {
    if (auto known = known_tiff_pages(file)) {
        pages = static_cast<std::uint32_t>(known->size());
        if (ifds) *ifds = std::move(known);
        return Outcome::ok;
    }
    return walk_chain(file, pages, ifds);
}

namespace {

Outcome walk_chain(ImageFile& file, std::uint32_t& pages, std::shared_ptr<const TiffPages>* ifds) {
    BYTE header[16];
    if (!file.read_exact_at(0, header, 8)) return file.short_data_status();
    ChainReader chain{file};
    chain.big_endian = header[0] == 'M';
    chain.big_tiff = chain.number(header + 2, 2) == 43;
    std::uint64_t first = 0;
    if (chain.big_tiff) {
        if (!file.read_exact_at(0, header, 16)) return file.short_data_status();
        first = chain.number(header + 8, 8);
    } else {
        first = chain.number(header + 4, 4);
    }
    if (first == 0) return Outcome::generic_error;

    // Brent: the hare walks the chain; the tortoise waits at the last power-of-two step. Meeting it
    // means a loop of `loop` IFDs.
    std::uint64_t tortoise = first, hare = 0, power = 1, loop = 1, walked = 1;
    if (!chain.next(first, hare)) return file.short_data_status();
    while (hare != tortoise) {
        if (power == loop) {
            tortoise = hare;
            power *= 2;
            loop = 0;
        }
        if (hare == 0 || !chain.next(hare, hare)) {
            if (file.io_failed()) return Outcome::win32_error;
            pages = walked > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(walked);
            remember(file, chain, first, pages, ifds);
            return Outcome::ok;
        }
        ++loop;
        ++walked;
    }
    // A loop: the IFDs before it plus those on it, each once.
    std::uint64_t slow = first, fast = first, lead_in = 0;
    for (std::uint64_t i = 0; i < loop; ++i) chain.next(fast, fast);
    while (slow != fast) {
        chain.next(slow, slow);
        chain.next(fast, fast);
        ++lead_in;
    }
    const std::uint64_t distinct = lead_in + loop;
    pages = distinct > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(distinct);
    remember(file, chain, first, pages, ifds);
    return Outcome::ok;
}

}  // namespace

}  // namespace vcplatform::codecs
