/*
 * Puts the viewer into an SDL window: SDL events become calls on view_, and view_'s page, overlay,
 * scroll bars and strip are painted into one memory frame that is copied to the window. start()
 * has to succeed before run() or pump(), as it creates the window, the renderer and the first
 * frame. Handlers change the view without painting; draw() then compares revisions and the stale_
 * flag to decide whether a new frame is due. Questions about losing work go through confirmed(),
 * which by default takes a repeated action as the answer.
 */
#include "sdl_viewer.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "file_extension.h"
#include "pdf_save.h"
#include "scroll_bar_geometry.h"
#include "strip_painter.h"

namespace vcview {
namespace {

// Several SDL codes can mean one key: '=' counts as plus, so that zooming in needs no Shift where
// the two share a key, and the keypad's keys count like the main ones.
Key key_of(SDL_Keycode code) {
    switch (code) {
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return Key::plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::minus;
        case SDLK_0:
        case SDLK_KP_0:
            return Key::digit_0;
        case SDLK_1:
        case SDLK_KP_1:
            return Key::digit_1;
        case SDLK_i:
            return Key::letter_i;
        case SDLK_l:
            return Key::letter_l;
        case SDLK_n:
            return Key::letter_n;
        case SDLK_o:
            return Key::letter_o;
        case SDLK_p:
            return Key::letter_p;
        case SDLK_q:
            return Key::letter_q;
        case SDLK_r:
            return Key::letter_r;
        case SDLK_s:
            return Key::letter_s;
        case SDLK_w:
            return Key::letter_w;
        case SDLK_LEFT:
            return Key::left;
        case SDLK_RIGHT:
            return Key::right;
        case SDLK_UP:
            return Key::up;
        case SDLK_DOWN:
            return Key::down;
        case SDLK_PAGEUP:
            return Key::page_up;
        case SDLK_PAGEDOWN:
            return Key::page_down;
        case SDLK_SPACE:
            return Key::space;
        case SDLK_HOME:
            return Key::home;
        case SDLK_END:
            return Key::end;
        case SDLK_ESCAPE:
            return Key::escape;
        case SDLK_g:
            return Key::letter_g;
        case SDLK_LEFTBRACKET:
            return Key::bracket_left;
        case SDLK_RIGHTBRACKET:
            return Key::bracket_right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::enter;
        case SDLK_BACKSPACE:
            return Key::backspace;
        case SDLK_F1:
            return Key::f1;
        case SDLK_F11:
            return Key::f11;
        case SDLK_t:
            return Key::letter_t;
        default:
            return Key::other;
    }
}

Modifiers modifiers_of(Uint16 mod) { return {(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0}; }

}  // namespace

SdlViewer::~SdlViewer() {
    // The loader wakes this window's event loop: it ends before SDL does.
    view_.stop_loader();
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order, and all before SDL_Quit().
    texture_.reset();
    renderer_.reset();
    window_.reset();
    if (sdl_started_) SDL_Quit();
}

bool SdlViewer::start(int width, int height, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display could be opened (") + SDL_GetError() + ")";
        return false;
    }
    // Set as soon as SDL runs, so that the destructor also shuts it down when a later step of
    // start() fails.
    sdl_started_ = true;
    // Without a display SDL falls back to drivers that draw nowhere; those count only when asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // For example, "dummy" is refused when SDL chose it by itself but accepted when
    // SDL_VIDEODRIVER is "dummy".
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = "no display could be opened (is DISPLAY or WAYLAND_DISPLAY set?)";
        return false;
    }
    window_.reset(SDL_CreateWindow(view_.title().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                   height, SDL_WINDOW_RESIZABLE));
    // The software renderer draws into the window's own surface, which therefore keeps the last frame.
    if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!window_ || !renderer_) {
        error = std::string("no window could be opened (") + SDL_GetError() + ")";
        return false;
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    view_.set_empty_hint("Open a file with Ctrl+O (type its path), or drop one on the window");
    // SDL sends SDL_TEXTINPUT events, which feed the typed line, only while text input is started.
    SDL_StartTextInput();
    // Pages load on the controller's loader thread, which posts this event when one is done; SDL's queue takes
    // events from any thread.
    loaded_event_ = SDL_RegisterEvents(1);
    // SDL answers -1 when it has no event numbers left; the loader thread is then not used, since
    // it would have no way to report back.
    if (loaded_event_ != static_cast<Uint32>(-1)) {
        // The number is captured by value, so the loader's thread reads no member of the viewer.
        const Uint32 loaded = loaded_event_;
        view_.load_on_thread([loaded] {
            SDL_Event event{};
            event.type = loaded;
            SDL_PushEvent(&event);
        });
    }
    // The window may have been given another size than the one asked for, so the real one is used.
    SDL_GetWindowSize(window_.get(), &width_, &height_);
    resize(width_, height_);
    draw();
    return true;
}

int SdlViewer::open(const std::string& path) {
    const int status = view_.open(path);
    draw();
    return status;
}

void SdlViewer::resize(int width, int height) {
    // Keeps at least one pixel of height beside the bottom bar, however small the window gets:
    // height_ - bar_thickness is never below 1.
    width_ = std::max(width, bar_thickness + 1);
    height_ = std::max(height, bar_thickness + 1);
    lay_out();
    // The texture is filled from bits() with the top row first; a negative height asks for that
    // row order, as in a Windows bitmap header.
    frame_ = std::make_unique<vchost::MemoryDC>(width_, -height_);
    stale_ = true;
    // The texture is as large as the frame, because paint_frame() replaces the whole of it. SDL's
    // RGB888 takes four bytes a pixel, like the frame's rows.
    texture_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width_, height_));
}

// The drawing area takes what the strip, when shown, and the bars leave of the window.
void SdlViewer::lay_out() {
    // Remembered so that draw() notices when the strip has appeared, gone or changed its width
    // since.
    laid_out_strip_ = strip_width();
    view_.resize(area_width() - bar_thickness, height_ - bar_thickness);
    view_.strip_resize(height_);
    stale_ = true;
}

bool SdlViewer::pump() {
    SDL_Event event;
    while (running_ && SDL_PollEvent(&event)) handle(event);
    if (running_) draw();
    return running_;
}

int SdlViewer::run() {
    SDL_Event event;
    // Sleeps until an event comes, then pump() handles whatever else is queued and draws once, so
    // a burst of mouse moves costs one frame rather than one each.
    while (running_ && SDL_WaitEvent(&event)) {
        handle(event);
        pump();
    }
    // As a command, the viewer fails when the last file it was asked to open could not be opened.
    return view_.open_failed() ? 1 : 0;
}

void SdlViewer::handle(const SDL_Event& event) {
    // The number is given out at run time, so it cannot be a case label below.
    if (event.type == loaded_event_) {
        view_.collect_loads();
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            // With unsaved changes the first close only asks, and the second one in a row ends the
            // loop.
            if (confirmed(Action::quit, view_.unsaved_changes(), "close the window again to quit without them"))
                running_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize(event.window.data1, event.window.data2);
            // Keys pressed while another window had the focus sent this one no event.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                held_modifiers_ = static_cast<Uint16>(SDL_GetModState());
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) stale_ = true;
            break;
        case SDL_KEYDOWN:
            // Wheel events carry no modifiers, so the latest ones are kept from the key events for
            // SDL_MOUSEWHEEL to use.
            held_modifiers_ = event.key.keysym.mod;
            handle_key(event.key);
            break;
        case SDL_KEYUP:
            held_modifiers_ = event.key.keysym.mod;
            break;
        case SDL_TEXTINPUT:
            view_.type_text(event.text.text);
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel, as with natural scrolling, reports its amounts with the opposite
            // sign.
            const int direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            const Modifiers modifiers = modifiers_of(held_modifiers_);
            // Over the strip the wheel moves the strip and leaves the page alone.
            if (event.wheel.mouseX >= area_width()) {
                view_.strip_wheel(direction * event.wheel.y * ViewController::wheel_notch);
                break;
            }
            if (event.wheel.y != 0)
                view_.wheel({event.wheel.mouseX, event.wheel.mouseY},
                            direction * event.wheel.y * ViewController::wheel_notch, modifiers);
            if (event.wheel.x != 0) view_.wheel_sideways(direction * event.wheel.x * ViewController::wheel_notch);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            handle_press(event.button);
            break;
        case SDL_MOUSEMOTION:
            handle_motion(event.motion);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release that ends a drag belongs to the bar, so the view does not hear of it.
            if (dragged_bar_ >= 0) {
                view_.scroll(dragged_bar_, SB_ENDSCROLL);
                dragged_bar_ = -1;
            } else if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
                view_.release({event.button.x, event.button.y});
            }
            break;
        case SDL_DROPFILE:
            if (event.drop.file) {
                // SDL hands over the dropped path as memory of its own, which is freed below
                // whether or not the file was opened.
                if (confirmed(Action::open, view_.unsaved_changes(), "drop the file again to open it without them"))
                    view_.open(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        default:
            break;
    }
}

void SdlViewer::handle_key(const SDL_KeyboardEvent& key) {
    // The view gets the key first; what it answers are the commands that need the window or a file
    // name.
    switch (view_.key(key_of(key.keysym.sym), modifiers_of(key.keysym.mod))) {
        case Command::quit:
            if (confirmed(Action::quit, view_.unsaved_changes(), "quit again to quit without them")) running_ = false;
            break;
        case Command::full_screen:
            // The view holds the state and the window is set to match it.
            SDL_SetWindowFullscreen(window_.get(), view_.full_screen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            break;
        case Command::save:
            save_beside();
            break;
        case Command::save_pdf:
            save_pdf_beside();
            break;
        default:
            break;
    }
}

// SDL has no file dialog: Ctrl+S saves beside the page, as NAME-edited with the page's own extension.
void SdlViewer::save_beside() {
    if (!view_.has_page()) return;
    const std::string& path = view_.path();
    const std::size_t dot = vchost::extension_dot(path);
    const bool has_extension = dot != std::string::npos;
    // "scan.tif" is saved as "scan-edited.tif", and "scan", having no extension, as
    // "scan-edited.png".
    const std::string stem = has_extension ? path.substr(0, dot) : path;
    save_asking(Action::save, stem + "-edited" + (has_extension ? path.substr(dot) : std::string(".png")),
                "save again to replace it");
}

// Save as PDF: the whole document beside its file as NAME.pdf.
void SdlViewer::save_pdf_beside() {
    if (view_.has_page())
        save_asking(Action::save_pdf, pdf_path_beside(view_.path()), "press Ctrl+Shift+S again to replace it");
}

// Saves to `target`, asking first under `action` when the file exists already.
void SdlViewer::save_asking(Action action, const std::string& target, const std::string& question) {
    // With an error code, exists() answers false when the check fails instead of throwing.
    std::error_code error;
    if (confirmed(action, std::filesystem::exists(std::filesystem::u8path(target), error), question))
        view_.save(target);
}

// Answers whether the action may go ahead: at once when nothing would be lost, else when it is the action
// asked about last. Asking says why in the status line.
bool SdlViewer::confirmed(Action action, bool needed, const std::string& question) {
    // Saving twice over an existing file asks, then saves and clears asked_, so a third time asks
    // again. Another action asked about in between takes the place of the first, which then has to
    // be asked anew.
    if (!needed || asked_ == action) {
        asked_ = Action::none;
        return true;
    }
    const std::string asking = action == Action::save ? "The edited file exists already: " + question
                               : action == Action::save_pdf
                                   ? "The PDF exists already: " + question
                                   : "Pages were turned or inverted and not saved: " + question;
    // When confirm_ is set it gives the answer at once, and nothing is left pending in asked_.
    if (confirm_) return confirm_(asking);
    asked_ = action;
    view_.tell(asking);
    return false;
}

// Which bar lies under (x, y): SB_HORZ along the bottom, SB_VERT along the right, or -1.
int SdlViewer::bar_at(int x, int y) const {
    const int right = area_width();
    if (x >= right) return -1;
    // Both tests leave out the corner square where the bars would meet, so it belongs to neither.
    if (x >= right - bar_thickness && y < height_ - bar_thickness) return SB_VERT;
    if (y >= height_ - bar_thickness && x < right - bar_thickness) return SB_HORZ;
    return -1;
}

void SdlViewer::handle_press(const SDL_MouseButtonEvent& button) {
    if (button.x >= area_width()) {
        // The strip counts x from its own left edge: with an area 800 wide, a press at 810 is its
        // column 10.
        if (button.button == SDL_BUTTON_LEFT) view_.strip_press({button.x - area_width(), button.y});
        return;
    }
    const int bar = bar_at(button.x, button.y);
    if (bar >= 0) {
        if (button.button != SDL_BUTTON_LEFT) return;
        const Thumb thumb = thumb_of(view_.scroll_bar(bar), track(bar));
        const int along = bar == SB_HORZ ? button.x : button.y;
        if (along < thumb.start) {
            view_.scroll(bar, SB_PAGEUP);
        } else if (along >= thumb.start + thumb.length) {
            view_.scroll(bar, SB_PAGEDOWN);
        } else {
            dragged_bar_ = bar;
            // Where in the thumb it was grabbed, so that it does not jump to the pointer. With the
            // thumb at 40 and a press at 45 this is 5, and moving to 60 puts the start at 55.
            grab_ = along - thumb.start;
        }
        return;
    }
    if (button.button == SDL_BUTTON_LEFT) view_.press(MouseButton::left, {button.x, button.y});
    if (button.button == SDL_BUTTON_RIGHT) view_.press(MouseButton::right, {button.x, button.y});
}

void SdlViewer::handle_motion(const SDL_MouseMotionEvent& motion) {
    if (dragged_bar_ < 0) {
        view_.move({motion.x, motion.y});
        return;
    }
    const int along = dragged_bar_ == SB_HORZ ? motion.x : motion.y;
    // position_at() clamps the start to the track, so a pointer dragged past either end gives 0 or
    // the limit.
    const UINT position = position_at(view_.scroll_bar(dragged_bar_), track(dragged_bar_), along - grab_);
    view_.scroll(dragged_bar_, SB_THUMBTRACK, position);
}

// A new frame when the view changed or the window needs one; the title whenever the status changed.
void SdlViewer::draw() {
    if (!frame_ || !frame_->ready() || !texture_) return;
    // The strip can change without any window event, so the layout is brought up to date before
    // the frame is painted.
    if (strip_width() != laid_out_strip_) lay_out();
    if (view_.revision() != drawn_revision_ || stale_) paint_frame();
    const std::string title = view_.title() + "  -  " + view_.status_line();
    if (title != shown_title_) {
        SDL_SetWindowTitle(window_.get(), title.c_str());
        shown_title_ = title;
    }
}

void SdlViewer::paint_frame() {
    // Noted before painting, so a change made while painting still counts as new at the next
    // draw().
    drawn_revision_ = view_.revision();
    stale_ = false;
    // A plain grey replaces the page when it cannot be painted, or the frame would go on showing
    // the one before.
    if (view_.paint(frame_->dc()) != Vellumcrafting::status_ok) {
        for (int y = 0; y < height_; ++y)
            std::fill_n(reinterpret_cast<std::uint32_t*>(frame_->row(y)), width_, std::uint32_t(0x404040));
    }
    // GDI may hold drawing back in a batch; it has to reach the bitmap before the code below
    // writes to the same pixels directly.
    GdiFlush();
    overlay_.draw(view_.overlay(), *frame_, area_width() - bar_thickness);
    draw_bars();
    // The strip starts area_width() pixels into each row, at four bytes a pixel, and spans the
    // window's full height beside the bars.
    if (laid_out_strip_ > 0)
        paint_strip(view_.strip(), frame_->row(0) + static_cast<std::size_t>(area_width()) * 4,
                    static_cast<std::ptrdiff_t>(frame_->stride()), height_);
    SDL_UpdateTexture(texture_.get(), nullptr, frame_->bits(), static_cast<int>(frame_->stride()));
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
}

// The two bars and the corner between them, painted into the frame beside the drawing area.
void SdlViewer::draw_bars() {
    const int right = area_width() - bar_thickness, bottom = height_ - bar_thickness;
    // Clips to the frame, since the rows are written through bare pointers.
    const auto fill = [&](int left, int top, int w, int h, std::uint32_t colour) {
        for (int y = std::max(0, top); y < std::min(height_, top + h); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(frame_->row(y));
            std::fill(row + std::max(0, left), row + std::min(width_, left + w), colour);
        }
    };
    fill(right, 0, bar_thickness, height_, track_colour);
    fill(0, bottom, area_width(), bar_thickness, track_colour);
    // The same thumb_of() and track() as in handle_press(), so a press hits the thumb where it is
    // drawn.
    const Thumb vertical = thumb_of(view_.scroll_bar(SB_VERT), track(SB_VERT));
    const Thumb horizontal = thumb_of(view_.scroll_bar(SB_HORZ), track(SB_HORZ));
    // The thumb is inset by two pixels on each side, so the track shows along its edges.
    fill(right + 2, vertical.start, bar_thickness - 4, vertical.length, thumb_colour);
    fill(horizontal.start, bottom + 2, horizontal.length, bar_thickness - 4, thumb_colour);
}

}  // namespace vcview
