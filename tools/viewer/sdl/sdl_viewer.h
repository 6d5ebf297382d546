// The Linux viewer: an SDL2 window over the controller. Each frame is display_image into a memory DC
// with a 32-bit DIB section of the window's size; the section's bits go to an SDL texture. The scroll bars
// are thin ones of its own along the right and bottom edges, outside the drawing area; a document's thumbnail
// strip runs down the window's right edge, right of them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "memory_dc.h"
#include "sdl_overlay.h"
#include "view_controller.h"

namespace vcview {

class SdlViewer {
public:
    static constexpr int bar_thickness = 10;
    static constexpr std::uint32_t track_colour = 0x303030;
    static constexpr std::uint32_t thumb_colour = 0xa0a0a0;

    SdlViewer() = default;
    ~SdlViewer();
    SdlViewer(const SdlViewer&) = delete;
    SdlViewer& operator=(const SdlViewer&) = delete;

    // SDL's video and a window of width x height. False, with a sentence in error, when no display can be
    // opened.
    bool start(int width, int height, std::string& error);
    // Opens a file into the view; a failure is shown in the title and answered.
    int open(const std::string& path);
    // Handles every event waiting in SDL's queue, then draws a frame. False once the user has quit.
    bool pump();
    // Waits for events and handles them until the user quits; answers the exit status.
    int run();

    ViewController& view() { return view_; }
    // What asks the user whether to go on and lose something; unless set (as a scripted session sets it),
    // the status line asks and repeating the action says yes.
    void confirm_with(std::function<bool(const std::string& question)> confirm) { confirm_ = std::move(confirm); }
    SDL_Window* window() const { return window_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The width left of the thumbnail strip: the drawing area and the vertical bar.
    int area_width() const { return width_ - laid_out_strip_; }

private:
    struct WindowGone {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    struct RendererGone {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    struct TextureGone {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };

    void handle(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& key);
    void handle_press(const SDL_MouseButtonEvent& button);
    void handle_motion(const SDL_MouseMotionEvent& motion);
    void resize(int width, int height);
    void lay_out();
    // The actions that ask first when they would lose something.
    enum class Action { none, quit, open, save, save_pdf };
    // The strip's width while shown, and while the window is wide enough to hold it beside a bar.
    int strip_width() const {
        return view_.strip().shown() && width_ > ThumbnailStrip::width + bar_thickness ? ThumbnailStrip::width : 0;
    }
    void draw();
    void paint_frame();
    void draw_bars();
    void save_beside();
    void save_pdf_beside();
    void save_asking(Action action, const std::string& target, const std::string& question);
    bool confirmed(Action action, bool needed, const std::string& question);
    int track(int bar) const { return bar == SB_HORZ ? area_width() - bar_thickness : height_ - bar_thickness; }
    int bar_at(int x, int y) const;

    Vellumcrafting::CGdiPlusInit gdiplus_;
    ViewController view_;
    bool sdl_started_ = false;
    std::unique_ptr<SDL_Window, WindowGone> window_;
    std::unique_ptr<SDL_Renderer, RendererGone> renderer_;
    std::unique_ptr<SDL_Texture, TextureGone> texture_;
    std::unique_ptr<vchost::MemoryDC> frame_;
    int width_ = 0, height_ = 0;
    int laid_out_strip_ = 0;  // the strip's width as the view was last laid out
    bool running_ = true;
    // SDL has no dialogs: an action that would lose something asks in the status line, and is carried out
    // when the user repeats it. The action asked about last, or none.
    Action asked_ = Action::none;
    std::function<bool(const std::string& question)> confirm_;
    std::string shown_title_;
    unsigned drawn_revision_ = 0;
    bool stale_ = true;     // the window needs a frame whatever the view
    int dragged_bar_ = -1;  // the bar whose thumb is being dragged
    // The modifier keys as of the last keyboard event handled: a wheel event carries none of its own, and
    // SDL's current state may be ahead of an event still in the queue.
    Uint16 held_modifiers_ = 0;
    int grab_ = 0;                                   // where on the thumb it was taken
    Uint32 loaded_event_ = static_cast<Uint32>(-1);  // the loader's wake-up
    SdlOverlay overlay_;                             // the help or the line typed, over the page
};

}  // namespace vcview
