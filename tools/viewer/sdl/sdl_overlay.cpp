/*
 * Draws lines of text straight into the frame's 32-bit pixels: first a dark box, then each line
 * rendered by SDL_ttf and blended over it. The font is opened at the first draw that has lines,
 * and the outcome is remembered. Box and text are clipped to the frame's height and to the given
 * width, because the pixel loops write to memory with no other bounds check.
 */
#include "sdl_overlay.h"

#include <algorithm>
#include <cstdint>

#include "text_fit.h"

namespace vcview {
namespace {

// Debian's and most distributions' places of a monospaced font that every desktop has.
const char* const font_paths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/TTF/DejaVuSansMono.ttf",
    "/usr/share/fonts/dejavu/DejaVuSansMono.ttf",
};

constexpr std::uint32_t box_colour = 0x101010;

}  // namespace

SdlOverlay::~SdlOverlay() {
    // The font has to be closed before TTF_Quit() shuts the library down.
    if (font_) TTF_CloseFont(font_);
    if (ttf_started_) TTF_Quit();
}

bool SdlOverlay::open_font() {
    // A failed attempt is not repeated, so a missing font does not cost a search on every frame.
    if (tried_) return font_ != nullptr;
    tried_ = true;
    if (TTF_Init() != 0) return false;
    ttf_started_ = true;
    for (const char* path : font_paths)
        if ((font_ = TTF_OpenFont(path, point_size)) != nullptr) break;
    return font_ != nullptr;
}

void SdlOverlay::draw(const std::vector<std::string>& lines, vchost::MemoryDC& frame, int width) {
    if (lines.empty() || !open_font()) return;
    const int margin = 8, line_height = TTF_FontLineSkip(font_);
    const int height = frame.height();
    const int box_right = std::max(0, width - margin);
    // Three lines of 17 pixels need 8 + 51 + 8 = 67 rows, fewer if the frame ends sooner.
    const int box_bottom = std::min(height, margin + line_height * static_cast<int>(lines.size()) + margin);
    for (int y = margin; y < box_bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(frame.row(y));
        // In a window narrower than the margin box_right is 0; the smaller start keeps the range
        // empty instead of reversed.
        std::fill(row + std::min(margin, box_right), row + box_right, box_colour);
    }
    const auto measure = [this](const std::string& text) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font_, text.c_str(), &w, &h);
        return w;
    };
    const SDL_Color ink{240, 240, 240, 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string text = fit_to_width(lines[i], box_right - 2 * margin, measure, "\xe2\x80\xa6");
        if (text.empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, text.c_str(), ink);
        if (!rendered) continue;
        // The conversion fixes the layout the blending relies on: alpha in the top byte, colour in
        // the lower three.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!argb) continue;
        // Blended over the box: the glyphs' alpha mixes the ink into the box colour.
        const int top = margin + static_cast<int>(i) * line_height;
        for (int y = 0; y < argb->h && top + y < box_bottom; ++y) {
            const auto* source = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                        static_cast<std::ptrdiff_t>(y) * argb->pitch);
            auto* row = reinterpret_cast<std::uint32_t*>(frame.row(top + y));
            for (int x = 0; x < argb->w && 2 * margin + x < box_right; ++x) {
                const std::uint32_t alpha = source[x] >> 24;
                std::uint32_t& pixel = row[2 * margin + x];
                std::uint32_t mixed = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const std::uint32_t ink_part = (source[x] >> shift) & 0xffu, box_part = (pixel >> shift) & 0xffu;
                    // Weighted average per channel: ink 240 at alpha 128 over box 16 gives (240 *
                    // 128 + 16 * 127) / 255 = 128.
                    mixed |= ((ink_part * alpha + box_part * (255u - alpha)) / 255u) << shift;
                }
                pixel = mixed;
            }
        }
        SDL_FreeSurface(argb);
    }
}

}  // namespace vcview
