/*
 * Hands out compressed JPEG data in chunks, from the file's own position or from one the source
 * keeps itself. An empty chunk means the data ran out or a read failed, and `ended` is set only
 * then. The band source joins header, file data and a closing EOI into one stream; `position_`
 * counts through all three, so a skip can land inside any of them.
 */
#include "jpeg_sources.h"

#include <algorithm>

namespace vcplatform::codecs {

std::size_t FileBytes::next(const BYTE*& data, Outcome& ended) {
    const std::size_t length = file_.next_chunk(data);
    if (length == 0) ended = file_.short_data_status();
    return length;
}

void FileBytes::skip(std::uint64_t count) { file_.seek(file_.position() + count); }

std::size_t FileBytesAt::next(const BYTE*& data, Outcome& ended) {
    bool failed = false;
    // A skip can carry the position past the file's size; no read is tried there, so `failed`
    // stays false and the end counts as short data.
    const std::size_t length =
        position_ >= file_.size() ? 0 : file_.read_concurrently(position_, buffer_, buffer_size_, failed);
    position_ += length;
    data = buffer_;
    if (length == 0) ended = failed ? Outcome::win32_error : Outcome::generic_error;
    return length;
}

std::size_t RestartBandBytes::next(const BYTE*& data, Outcome& ended) {
    static constexpr BYTE end_of_image[2] = {0xFF, 0xD9};
    const std::vector<std::uint64_t>& markers = stream_.layout->markers;
    const std::uint64_t header_size = stream_.layout->header.size();
    const std::uint64_t data_size = stream_.data_end - stream_.data_begin;
    std::size_t length = 0;
    bool failed = false;
    if (position_ < header_size) {
        data = stream_.header + position_;
        length = static_cast<std::size_t>(header_size - position_);
    } else if (position_ < header_size + data_size) {
        const std::uint64_t offset = stream_.data_begin + (position_ - header_size);
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_size_, stream_.data_end - offset));
        length = file_.read_concurrently(offset, buffer_, wanted, failed);
        // The search starts one byte early: a marker's 0xFF may have closed the previous chunk,
        // leaving its second byte first in this one.
        auto m =
            static_cast<std::size_t>(std::lower_bound(markers.begin(), markers.end(), offset - 1) - markers.begin());
        // With first_interval 10, marker 13 becomes 0xD3 and marker 18 wraps round to 0xD0.
        for (; m < markers.size() && markers[m] + 1 < offset + length; ++m)
            if (markers[m] + 1 >= offset)
                buffer_[markers[m] + 1 - offset] = static_cast<BYTE>(0xD0 + (m - stream_.first_interval) % 8);
        data = buffer_;
    } else if (position_ < header_size + data_size + 2) {
        const auto past = static_cast<std::size_t>(position_ - header_size - data_size);
        data = end_of_image + past;
        length = 2 - past;
    }
    position_ += length;
    if (length == 0) ended = failed ? Outcome::win32_error : Outcome::generic_error;
    return length;
}

}  // namespace vcplatform::codecs
