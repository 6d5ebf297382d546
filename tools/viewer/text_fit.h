// A line of text cut to a width with an ellipsis, for status lines and overlays that a window may be too narrow
// for. The front end measures with its own font.
#pragma once

#include <functional>
#include <string>

namespace vcview {

// `text` itself when it measures at most `width`; else its longest start, cut between UTF-8 characters and
// followed by `ellipsis`, that does; just the ellipsis (or nothing) in a window too narrow for more.
inline std::string fit_to_width(const std::string& text, int width,
                                const std::function<int(const std::string&)>& measure, const std::string& ellipsis) {
    if (measure(text) <= width) return text;
    if (measure(ellipsis) > width) return {};
    // The longest start that fits: the measure grows with the length, so the boundary is searched for.
    std::size_t fits = 0, too_long = text.size();
    while (too_long - fits > 1) {
        const std::size_t middle = fits + (too_long - fits) / 2;
        if (measure(text.substr(0, middle) + ellipsis) <= width)
            fits = middle;
        else
            too_long = middle;
    }
    while (fits > 0 && (static_cast<unsigned char>(text[fits]) & 0xc0u) == 0x80u) --fits;
    return text.substr(0, fits) + ellipsis;
}

}  // namespace vcview
