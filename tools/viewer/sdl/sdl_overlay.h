// The Linux viewer's overlay: the help of every key, or the line being typed, drawn with SDL_ttf over the
// frame in a dark box at the page's top-left, each line cut to the window with an ellipsis.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "memory_dc.h"

namespace vcview {

class SdlOverlay {
public:
    static constexpr int point_size = 14;

    SdlOverlay() = default;
    ~SdlOverlay();
    SdlOverlay(const SdlOverlay&) = delete;
    SdlOverlay& operator=(const SdlOverlay&) = delete;

    // Draws `lines` into the frame's first `width` columns; nothing for no lines. Without a font (SDL_ttf or
    // the DejaVu font missing) the lines are not drawn, and the title still shows the status line.
    void draw(const std::vector<std::string>& lines, vchost::MemoryDC& frame, int width);

private:
    bool open_font();

    bool tried_ = false;
    bool ttf_started_ = false;
    TTF_Font* font_ = nullptr;
};

}  // namespace vcview
