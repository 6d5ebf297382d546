// Code-page conversion. On Linux the ANSI code page is UTF-8, and only well-formed UTF-8 converts:
// anything else fails with 0 and writes nothing, so a path is never turned into another file's name.
#include <cstring>
#include <vector>

#include "vcplatform/kernel.h"

namespace {

bool is_utf8_code_page(UINT code_page) { return code_page == CP_ACP || code_page == CP_UTF8; }

bool is_continuation(unsigned char byte) { return (byte & 0xc0u) == 0x80u; }

// Decodes one scalar value at text[i], advancing i; answers false for ill-formed input
// (overlong forms, surrogates, values above U+10FFFF, truncated sequences).
bool decode_utf8(const unsigned char* text, std::size_t length, std::size_t& i, char32_t& value) {
    // The caller keeps i below length, since this read is unchecked. On failure i stays at the
    // lead byte, though value may hold a partial result.
    unsigned char lead = text[i];
    if (lead < 0x80u) {
        value = lead;
        i += 1;
        return true;
    }
    std::size_t extra;
    char32_t minimum;
    if ((lead & 0xe0u) == 0xc0u) {
        extra = 1;
        minimum = 0x80;
        value = lead & 0x1fu;
    } else if ((lead & 0xf0u) == 0xe0u) {
        extra = 2;
        minimum = 0x800;
        value = lead & 0x0fu;
    } else if ((lead & 0xf8u) == 0xf0u) {
        extra = 3;
        minimum = 0x10000;
        value = lead & 0x07u;
    } else {
        // A continuation byte in lead position, or a byte from 0xf8 up, starts no sequence.
        return false;
    }
    // With i below length the subtraction can't wrap. A three-byte lead with two bytes left has
    // extra 2 and length - i 2, so it fails before the loop reads past the end.
    if (length - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
        if (!is_continuation(text[i + k])) return false;
        value = (value << 6) | (text[i + k] & 0x3fu);
    }
    // The minimum is what catches overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
    i += extra + 1;
    return true;
}

// Stops at the first ill-formed sequence, with the units before it already in out; the caller must
// discard them when the answer is false.
bool utf8_to_utf16(const unsigned char* text, std::size_t length, std::vector<WCHAR>& out) {
    std::size_t i = 0;
    while (i < length) {
        char32_t value = 0;
        if (!decode_utf8(text, length, i, value)) return false;
        if (value >= 0x10000) {
            // For U+1F600 the remainder is 0xF600: its upper bits, 0x3D, give D83D and its low
            // ten, 0x200, give DE00.
            value -= 0x10000;
            out.push_back(static_cast<WCHAR>(0xd800 + (value >> 10)));
            out.push_back(static_cast<WCHAR>(0xdc00 + (value & 0x3ff)));
        } else {
            out.push_back(static_cast<WCHAR>(value));
        }
    }
    return true;
}

bool utf16_to_utf8(const WCHAR* text, std::size_t length, std::vector<char>& out) {
    for (std::size_t i = 0; i < length; ++i) {
        char32_t value = text[i];
        if (value >= 0xd800 && value <= 0xdbff) {
            // The length test comes first, so that a high surrogate in last place fails without a
            // read beyond the text.
            if (i + 1 >= length || text[i + 1] < 0xdc00 || text[i + 1] > 0xdfff) return false;
            value = 0x10000 + ((value - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            // Steps over the low half, which the next pass would otherwise refuse as unpaired.
            ++i;
        } else if (value >= 0xdc00 && value <= 0xdfff) {
            return false;
        }
        if (value < 0x80) {
            out.push_back(static_cast<char>(value));
        } else if (value < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (value >> 6)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3f)));
        } else if (value < 0x10000) {
            // U+20AC takes this form: 2, 2 and 0x2C go into the three bytes, giving E2 82 AC.
            out.push_back(static_cast<char>(0xe0 | (value >> 12)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (value >> 18)));
            out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3f)));
        }
    }
    return true;
}

// Callers have refused counts below -1, so a negative one means NUL-terminated text. An explicit
// count is taken as it stands: NULs inside it are converted, and no terminator is added.
template <typename Unit>
std::size_t measure(const Unit* text, int count) {
    if (count >= 0) return static_cast<std::size_t>(count);
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n + 1;  // -1 converts the terminating NUL too
}

// Copies the converted units into the caller's buffer, or answers the room needed when it gave none.
template <typename Unit>
int deliver(const std::vector<Unit>& converted, Unit* destination, int room) {
    // The answer is an int, so a larger count could not be reported.
    if (converted.size() > 0x7fffffffu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int needed = static_cast<int>(converted.size());
    // Must precede the comparison below, which would refuse a size query as too small a buffer.
    // The destination is not touched and may be null.
    if (room == 0) return needed;
    if (needed > room) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(destination, converted.data(), converted.size() * sizeof(Unit));
    return needed;
}

}  // namespace

extern "C" {

int WINAPI MultiByteToWideChar(UINT code_page, DWORD, LPCSTR source, int source_bytes, LPWSTR destination,
                               int destination_units) {
    // Empty input is refused, so a successful conversion yields at least one unit and 0 can only
    // mean failure.
    if (!is_utf8_code_page(code_page) || !source || source_bytes == 0 || source_bytes < -1 || destination_units < 0 ||
        (destination_units > 0 && !destination)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<WCHAR> converted;
    // The vector may throw as it grows; catching here keeps exceptions from crossing the C
    // interface.
    try {
        if (!utf8_to_utf16(reinterpret_cast<const unsigned char*>(source), measure(source, source_bytes), converted)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return deliver(converted, destination, destination_units);
}

int WINAPI WideCharToMultiByte(UINT code_page, DWORD, LPCWSTR source, int source_units, LPSTR destination,
                               int destination_bytes, LPCSTR, LPBOOL used_default_char) {
    // Written before the checks, so it is set on failure too. No default character is ever
    // substituted: text that can't be converted fails instead.
    if (used_default_char) *used_default_char = FALSE;
    if (!is_utf8_code_page(code_page) || !source || source_units == 0 || source_units < -1 || destination_bytes < 0 ||
        (destination_bytes > 0 && !destination)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<char> converted;
    try {
        if (!utf16_to_utf8(source, measure(source, source_units), converted)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return deliver(converted, destination, destination_bytes);
}

}  // extern "C"
