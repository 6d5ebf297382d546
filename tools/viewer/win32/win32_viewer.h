// The Windows viewer: a plain Win32 frame over the controller, with a page window that paints with
// display_image on its BeginPaint DC and scrolls with its own scroll bars, and a status bar below it; a
// document's thumbnail strip is a window of its own right of the page window.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "view_controller.h"

namespace vcview {

class Win32Viewer {
public:
    // Posted to the frame by the loader thread when a page is done.
    static constexpr UINT page_loaded_message = WM_APP + 1;

    // Registers the window classes and makes the frame, its page window and its status bar, hidden.
    explicit Win32Viewer(HINSTANCE instance);
    ~Win32Viewer();
    Win32Viewer(const Win32Viewer&) = delete;
    Win32Viewer& operator=(const Win32Viewer&) = delete;

    bool ready() const { return frame_ && page_window_ && status_bar_ && strip_window_; }
    // What asks the user whether to go on and lose something (unsaved changes); a message box unless set,
    // as a scripted session sets it.
    void confirm_with(std::function<bool(const std::string& question)> confirm) { confirm_ = std::move(confirm); }
    HWND frame() const { return frame_; }
    HWND page_window() const { return page_window_; }
    HWND status_bar() const { return status_bar_; }
    HWND strip_window() const { return strip_window_; }
    ViewController& view() { return view_; }

    // Opens a file; a failure is shown in the status bar and answered.
    int open(const std::string& path);

private:
    static LRESULT CALLBACK frame_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK page_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK strip_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT frame_message(UINT message, WPARAM w, LPARAM l);
    LRESULT page_message(UINT message, WPARAM w, LPARAM l);
    LRESULT strip_message(UINT message, WPARAM w, LPARAM l);
    void paint_strip_window();

    void lay_out_children();
    void key(WPARAM virtual_key);
    void scroll_message(int bar, WPARAM w);
    void drop(HDROP files);
    std::optional<std::string> ask_open();
    void ask_save(bool pdf);  // the system's dialog; for Save as PDF, offering NAME.pdf
    // Reading (win32_reading.cpp).
    void apply_full_screen();
    void draw_overlay(HDC dc) const;
    std::string fitted_status(const std::string& status) const;
    bool may_drop_changes();
    // Scroll bars and a repaint when the view changed; the status bar and the title when theirs did.
    void show();

    Vellumcrafting::CGdiPlusInit gdiplus_;
    ViewController view_;
    HWND frame_ = nullptr;
    HWND page_window_ = nullptr;
    HWND status_bar_ = nullptr;
    HWND strip_window_ = nullptr;
    bool laid_out_strip_ = false;  // the view showed its strip as the children were last laid out
    HBRUSH background_ = nullptr;
    unsigned shown_revision_ = ~0u;
    std::string shown_status_, shown_title_;
    bool full_screen_ = false;
    RECT windowed_{};  // the frame's place before full screen
    std::function<bool(const std::string& question)> confirm_;
};

// Runs the thread's message loop until the frame is closed; answers the exit code.
int run_message_loop();

}  // namespace vcview
