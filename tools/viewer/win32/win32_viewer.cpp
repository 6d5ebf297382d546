/*
 * Turns Windows messages into calls on the controller view_, then brings the windows up to date
 * from what it holds. A frame carries a status bar, a page window and a thumbnail strip; their
 * procedures find the object through GWLP_USERDATA and hand it the message. Input handlers change
 * view_ first and then call show(), which compares the revision, status text and title with those
 * last shown and updates what differs. Pages are decoded on another thread, whose posted message
 * makes the frame collect the result. Save, quit and full screen come back from view_.key() as
 * commands to carry out here.
 */
#include "win32_viewer.h"

#include <string>

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include "memory_dc.h"
#include "pdf_save.h"
#include "strip_painter.h"

namespace vcview {
namespace {

const char frame_class[] = "VellumcraftViewerFrame";
const char page_class[] = "VellumcraftViewerPage";
const char strip_class[] = "VellumcraftViewerStrip";

// Letter and digit keys have the code of their capital or digit, whatever Shift does, so Shift+0
// still arrives as '0' and the modifier travels separately. A shifted VK_OEM_PLUS finds no binding
// of its own in command_for and falls back to the plain one, which zooms in.
Key key_of(WPARAM code) {
    switch (code) {
        case VK_OEM_PLUS:
        case VK_ADD:
            return Key::plus;
        case VK_OEM_MINUS:
        case VK_SUBTRACT:
            return Key::minus;
        case '0':
        case VK_NUMPAD0:
            return Key::digit_0;
        case '1':
        case VK_NUMPAD1:
            return Key::digit_1;
        case 'I':
            return Key::letter_i;
        case 'L':
            return Key::letter_l;
        case 'N':
            return Key::letter_n;
        case 'O':
            return Key::letter_o;
        case 'P':
            return Key::letter_p;
        case 'Q':
            return Key::letter_q;
        case 'R':
            return Key::letter_r;
        case 'S':
            return Key::letter_s;
        case 'W':
            return Key::letter_w;
        case VK_LEFT:
            return Key::left;
        case VK_RIGHT:
            return Key::right;
        case VK_UP:
            return Key::up;
        case VK_DOWN:
            return Key::down;
        case VK_PRIOR:
            return Key::page_up;
        case VK_NEXT:
            return Key::page_down;
        case VK_SPACE:
            return Key::space;
        case VK_HOME:
            return Key::home;
        case VK_END:
            return Key::end;
        case VK_ESCAPE:
            return Key::escape;
        case 'G':
            return Key::letter_g;
        // VK_OEM_4 and VK_OEM_6 are the bracket keys of a US keyboard; other layouts may print
        // other characters on them.
        case VK_OEM_4:
            return Key::bracket_left;
        case VK_OEM_6:
            return Key::bracket_right;
        case VK_RETURN:
            return Key::enter;
        case VK_BACK:
            return Key::backspace;
        case VK_F1:
            return Key::f1;
        case VK_F11:
            return Key::f11;
        case 'T':
            return Key::letter_t;
        default:
            return Key::other;
    }
}

// The halves are signed: while the mouse is captured, a point 5 pixels left of the window arrives
// as 0xFFFB and must become -5, not 65531. Screen coordinates on a monitor left of the primary one
// are negative too.
POINT point_of(LPARAM l) { return {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))}; }

// The classes start with DefWindowProcA, so messages sent while the windows are being created
// never reach an object that is still half built; the constructor swaps the real procedures in
// afterwards.
void register_classes(HINSTANCE instance) {
    WNDCLASSEXA frame{};
    frame.cbSize = sizeof frame;
    frame.lpfnWndProc = DefWindowProcA;
    frame.hInstance = instance;
    frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frame.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    // A system colour index given in place of a brush must be raised by one.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = frame_class;
    RegisterClassExA(&frame);  // fails harmlessly when a second viewer registers again
    WNDCLASSEXA page = frame;
    // A change of width or height invalidates the whole window, not just the uncovered edge. The
    // strip's class inherits this with the copy below.
    page.style = CS_HREDRAW | CS_VREDRAW;
    page.hbrBackground = nullptr;  // WM_ERASEBKGND draws nothing: display_image paints every pixel
    page.lpszClassName = page_class;
    RegisterClassExA(&page);
    WNDCLASSEXA strip = page;  // painted whole from a section, as the page window is
    strip.lpszClassName = strip_class;
    RegisterClassExA(&strip);
}

}  // namespace

// An early return leaves the viewer without its full set of windows, so the caller must check
// ready() before using it, as WinMain does.
Win32Viewer::Win32Viewer(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);
    register_classes(instance);
    background_ = CreateSolidBrush(ViewController::background);
    frame_ =
        CreateWindowExA(WS_EX_ACCEPTFILES, frame_class, view_.title().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, 960, 720, nullptr, nullptr, instance, nullptr);
    if (!frame_) return;
    // The windows keep this address until the destructor clears it, so the object must stay where
    // it is while they live.
    SetWindowLongPtrA(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Created without a size: the status bar places itself when lay_out_children() sends it
    // WM_SIZE.
    status_bar_ = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame_,
                                  nullptr, instance, nullptr);
    page_window_ = CreateWindowExA(0, page_class, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 0, 0,
                                   frame_, nullptr, instance, nullptr);
    // Without WS_VISIBLE the strip stays hidden until lay_out_children() finds it wanted and the
    // frame wide enough.
    strip_window_ = CreateWindowExA(0, strip_class, "", WS_CHILD, 0, 0, 0, 0, frame_, nullptr, instance, nullptr);
    if (!page_window_ || !strip_window_) return;
    SetWindowLongPtrA(page_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(strip_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The procedures take over once the object is reachable from the windows.
    SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frame_procedure));
    SetWindowLongPtrA(page_window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(page_procedure));
    SetWindowLongPtrA(strip_window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(strip_procedure));
    DragAcceptFiles(frame_, TRUE);
    // Pages load on the controller's loader thread, which posts this message to the frame when one is done.
    HWND frame = frame_;
    // Ctrl+O asks with the system's dialog.
    view_.set_open_asker([this]() -> std::optional<std::string> {
        // The question comes before the dialog, so a user who keeps the edits is not asked for a
        // file first. An empty answer tells the controller that no path was given.
        if (!may_drop_changes()) return std::nullopt;
        return ask_open();
    });
    // Runs on the loader's thread, so it captures a copy of the handle and touches no member:
    // frame_ is changed by WM_DESTROY on the window's thread. PostMessageA queues the message and
    // returns without waiting for the window.
    view_.load_on_thread([frame] { PostMessageA(frame, page_loaded_message, 0, 0); });
    // The sizes sent during creation went to DefWindowProcA, so the first layout has to be made
    // explicitly.
    lay_out_children();
    show();
}

// The loader is stopped before the window it posts to goes away. Clearing the user data then sends
// the messages of DestroyWindow to DefWindowProcA instead of to an object being torn down, so no
// WM_QUIT is posted on this path. Destroying the frame destroys its children too. After the user
// has closed the window, frame_ is already null and just the brush is left to delete.
Win32Viewer::~Win32Viewer() {
    view_.stop_loader();
    if (frame_ && IsWindow(frame_)) {
        SetWindowLongPtrA(frame_, GWLP_USERDATA, 0);
        SetWindowLongPtrA(page_window_, GWLP_USERDATA, 0);
        SetWindowLongPtrA(strip_window_, GWLP_USERDATA, 0);
        DestroyWindow(frame_);
    }
    if (background_) DeleteObject(background_);
}

// show() runs after a failure as well, since the reason is then in the status line.
int Win32Viewer::open(const std::string& path) {
    const int status = view_.open(path);
    show();
    return status;
}

// A null pointer means the destructor has let the window go, and the default procedure takes the
// message. The two procedures below work the same way.
LRESULT CALLBACK Win32Viewer::frame_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<Win32Viewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return self ? self->frame_message(message, w, l) : DefWindowProcA(window, message, w, l);
}

LRESULT CALLBACK Win32Viewer::page_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<Win32Viewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return self ? self->page_message(message, w, l) : DefWindowProcA(window, message, w, l);
}

LRESULT CALLBACK Win32Viewer::strip_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<Win32Viewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return self ? self->strip_message(message, w, l) : DefWindowProcA(window, message, w, l);
}

LRESULT Win32Viewer::frame_message(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_SIZE:
            lay_out_children();
            return 0;
        case WM_SETFOCUS:
            // Keys and the wheel are handled in the page window, so the frame passes the focus on
            // whenever it gets it.
            SetFocus(page_window_);
            return 0;
        case WM_DROPFILES:
            drop(reinterpret_cast<HDROP>(w));
            return 0;
        case WM_CLOSE:
            // Returning 0 without DefWindowProcA, which would destroy the window, is what lets a
            // refusal keep the frame open.
            if (may_drop_changes()) DestroyWindow(frame_);
            return 0;
        case page_loaded_message:
            view_.collect_loads();
            show();
            return 0;
        case WM_DESTROY:
            // The null handles tell show() and the destructor that the windows are gone;
            // PostQuitMessage then ends run_message_loop() with status 0.
            frame_ = nullptr;
            page_window_ = nullptr;
            strip_window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(frame_, message, w, l);
    }
}

LRESULT Win32Viewer::page_message(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the background is erased, so nothing is drawn under the page before WM_PAINT
            // and it does not flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(page_window_, &paint);
            // With no page to paint, the invalid area gets the plain background. The overlay
            // follows in either case, so that help and the typed line appear without a page too.
            if (view_.paint(dc) != Vellumcrafting::status_ok) FillRect(dc, &paint.rcPaint, background_);
            draw_overlay(dc);
            EndPaint(page_window_, &paint);
            return 0;
        }
        case WM_SIZE:
            view_.resize(LOWORD(l), HIWORD(l));
            show();
            return 0;
        case WM_HSCROLL:
            scroll_message(SB_HORZ, w);
            return 0;
        case WM_VSCROLL:
            scroll_message(SB_VERT, w);
            return 0;
        case WM_MOUSEWHEEL: {
            POINT at = point_of(l);  // screen coordinates
            // The wheel comes to the window with the focus; over the strip it scrolls the strip.
            if (WindowFromPoint(at) == strip_window_) return strip_message(message, w, l);
            // Wheel messages carry screen coordinates, unlike the button and move messages, while
            // the controller expects those of the page window.
            ScreenToClient(page_window_, &at);
            const WORD keys = GET_KEYSTATE_WPARAM(w);
            view_.wheel(at, GET_WHEEL_DELTA_WPARAM(w), {(keys & MK_CONTROL) != 0, (keys & MK_SHIFT) != 0});
            show();
            return 0;
        }
        case WM_MOUSEHWHEEL:
            view_.wheel_sideways(GET_WHEEL_DELTA_WPARAM(w));
            show();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            SetFocus(page_window_);
            // With the capture, moves and the release still arrive when a drag leaves the window.
            SetCapture(page_window_);
            view_.press(message == WM_LBUTTONDOWN ? MouseButton::left : MouseButton::right, point_of(l));
            show();
            return 0;
        case WM_MOUSEMOVE:
            view_.move(point_of(l));
            show();
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            view_.release(point_of(l));
            // With both buttons down, the first release gives the capture up, so the second may
            // find it gone or held by another window.
            if (GetCapture() == page_window_) ReleaseCapture();
            show();
            return 0;
        case WM_KEYDOWN:
            // The key may destroy the frame, so no member is used after this call.
            key(w);
            return 0;
        case WM_CHAR:
            // Typed characters for the line over the page (a page's number); control characters are keys.
            if (w >= 0x20 && w != 0x7f) {
                view_.type_text(std::string(1, static_cast<char>(w)));
                show();
            }
            return 0;
        default:
            return DefWindowProcA(page_window_, message, w, l);
    }
}

void Win32Viewer::lay_out_children() {
    RECT client{};
    GetClientRect(frame_, &client);
    // The status bar ignores the size given and fits itself to the frame's bottom edge; its height
    // can be measured after that.
    SendMessageA(status_bar_, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(status_bar_, &status);
    const int status_height = status.bottom - status.top;
    // A client area of 700 with a 22-pixel status bar leaves 678; a minimised frame gives 0 rather
    // than a negative height.
    const int height = client.bottom > status_height ? client.bottom - status_height : 0;
    // The strip, while shown and while the frame is wide enough for it, takes the right edge from the page.
    // Set first: the moves below resize the page window, whose answer shows the view again.
    laid_out_strip_ = view_.strip().shown();
    // A strip that is wanted but does not fit still counts as laid out, so show() does not lay out
    // again on each call; the frame's next WM_SIZE tries the width anew.
    const bool fits = laid_out_strip_ && client.right > 2 * ThumbnailStrip::width;
    const int strip = fits ? ThumbnailStrip::width : 0;
    MoveWindow(page_window_, 0, 0, client.right - strip, height, TRUE);
    MoveWindow(strip_window_, client.right - strip, 0, strip, height, TRUE);
    // SW_SHOWNA shows the strip without activating it, so the focus stays where it was.
    ShowWindow(strip_window_, fits ? SW_SHOWNA : SW_HIDE);
}

// Also called by page_message() with a wheel message meant for the strip, whose delta is in w.
LRESULT Win32Viewer::strip_message(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paint_strip_window();
            return 0;
        case WM_SIZE:
            view_.strip_resize(HIWORD(l));
            show();
            return 0;
        case WM_LBUTTONDOWN:
            // The focus goes to the page window, not the strip, so that keys keep working after a
            // click here.
            SetFocus(page_window_);
            view_.strip_press(point_of(l));
            show();
            return 0;
        case WM_MOUSEWHEEL:
            view_.strip_wheel(GET_WHEEL_DELTA_WPARAM(w));
            show();
            return 0;
        default:
            return DefWindowProcA(strip_window_, message, w, l);
    }
}

// The strip is painted into a section of its size, then drawn on the window in one BitBlt.
void Win32Viewer::paint_strip_window() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(strip_window_, &paint);
    RECT client{};
    GetClientRect(strip_window_, &client);
    // The height is negative, the DIB convention for rows stored from the top down, and at least
    // one row is asked for when the client area is empty.
    vchost::MemoryDC strip(ThumbnailStrip::width, -(client.bottom > 0 ? client.bottom : 1));
    if (strip.ready()) {
        paint_strip(view_.strip(), strip.row(0), static_cast<std::ptrdiff_t>(strip.stride()), strip.height());
        BitBlt(dc, 0, 0, ThumbnailStrip::width, strip.height(), strip.dc(), 0, 0, SRCCOPY);
    }
    // Runs even when the section could not be made: without it the area would stay invalid and
    // WM_PAINT would keep coming.
    EndPaint(strip_window_, &paint);
}

// The thumb's 32-bit position comes from GetScrollInfo: the message carries only 16 bits of it.
void Win32Viewer::scroll_message(int bar, WPARAM w) {
    const UINT request = LOWORD(w);
    UINT track = 0;
    // A thumb at 70000 would arrive in the message as 4464, its low 16 bits. Other requests leave
    // track at 0.
    if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(page_window_, bar, &info);
        track = static_cast<UINT>(info.nTrackPos);
    }
    view_.scroll(bar, request, track);
    show();
}

void Win32Viewer::key(WPARAM virtual_key) {
    // A negative state has the high bit set, which means the key is down. GetKeyState answers as
    // of the message being handled, so a modifier released since then still counts.
    const Modifiers modifiers{GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0};
    // Ctrl+O needs no case here, as the controller calls the asker set in the constructor.
    switch (view_.key(key_of(virtual_key), modifiers)) {
        case Command::full_screen:
            apply_full_screen();
            break;
        case Command::save:
            ask_save(false);
            break;
        case Command::save_pdf:
            ask_save(true);
            break;
        case Command::quit:
            // A refusal goes on to show() like any other key; after DestroyWindow the handles are
            // null and there is nothing left to show.
            if (!may_drop_changes()) break;
            DestroyWindow(frame_);
            return;
        default:
            break;
    }
    show();
}

// With pages turned or inverted and not saved, the user is asked whether to let them go.
bool Win32Viewer::may_drop_changes() {
    if (!view_.unsaved_changes()) return true;
    const std::string question = "Pages were turned or inverted and not saved. Let the changes go?";
    // When confirm_ is set, it answers in place of the message box.
    if (confirm_) return confirm_(question);
    // No is the default button, so a hasty Enter keeps the edits, and so does a box that could not
    // be shown.
    return MessageBoxA(frame_, question.c_str(), "Vellumcraft", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Win32Viewer::drop(HDROP files) {
    char path[MAX_PATH * 4] = {};
    // Takes the first of the dropped files; a length of 0 means no path was copied. DragFinish
    // below frees the handle whether or not the file was opened.
    if (DragQueryFileA(files, 0, path, sizeof path) && may_drop_changes()) view_.open(path);
    DragFinish(files);
    show();
}

std::optional<std::string> Win32Viewer::ask_open() {
    // The dialog reads the buffer as the initial file name, so it must start out empty.
    char path[MAX_PATH * 4] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = frame_;
    // Pairs of a label and its patterns, ended by an empty string: the last \0 written here and
    // the literal's own terminator make up that end.
    dialog.lpstrFilter = "Images\0*.bmp;*.dib;*.png;*.jpg;*.jpeg;*.tif;*.tiff;*.gif\0All files\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // Cancelling and a failed dialog, such as a path too long for the buffer, both count as no
    // path.
    if (!GetOpenFileNameA(&dialog)) return std::nullopt;
    return std::string(path);
}

void Win32Viewer::ask_save(bool pdf) {
    if (!view_.has_page()) return;
    // The dialog opens in the page's folder with the page's file name, as document programs' do; Save as PDF
    // offers NAME.pdf with the PDF entry chosen.
    const std::string shown = pdf ? pdf_path_beside(view_.path()) : view_.path();
    // Either separator counts. For C:\scans\a.tif the last one is at 8, giving the folder C:\scans
    // and the name a.tif from 9 on.
    const std::size_t slash = shown.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : shown.substr(0, slash);
    char path[MAX_PATH * 4] = {};
    // copy() writes no terminator; stopping one byte short leaves a zero of the cleared buffer at
    // the end.
    shown.copy(path, sizeof path - 1, slash == std::string::npos ? 0 : slash + 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = frame_;
    dialog.lpstrFilter =
        "PNG\0*.png\0TIFF\0*.tif;*.tiff\0JPEG\0*.jpg;*.jpeg\0BMP\0*.bmp\0PDF document, every page\0*.pdf\0";
    dialog.nFilterIndex = pdf ? 5 : 1;  // from 1, in the filter's order
    // Given to a name typed without an extension, since view_.save() chooses the format by the
    // extension.
    dialog.lpstrDefExt = pdf ? "pdf" : "png";
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    // The status is not needed here: key() calls show() next, and the status line tells the user
    // how it goes.
    if (GetSaveFileNameA(&dialog)) view_.save(path);
}

// Cheap enough to call after every message, mouse moves included, because nothing is touched
// unless it differs. It can be entered again through the WM_SIZE that lay_out_children() causes;
// the inner call finds laid_out_strip_ already set and does not lay out again.
void Win32Viewer::show() {
    if (!page_window_) return;
    if (view_.strip().shown() != laid_out_strip_) lay_out_children();
    if (view_.revision() != shown_revision_) {
        shown_revision_ = view_.revision();
        // SB_HORZ is 0 and SB_VERT is 1, the controller's own bar numbers.
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            const ScrollBar state = view_.scroll_bar(bar);
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            // SIF_DISABLENOSCROLL greys out a bar that is not needed instead of hiding it. Hiding
            // it would change the client area and so the fit and the bars again.
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
            info.nMin = 0;
            // Windows lets the thumb reach nMax - nPage + 1. A limit of 400 with a page of 600
            // gives nMax 999, and the thumb stops at 400. A page of 0 is kept from wrapping below
            // zero.
            info.nMax = static_cast<int>(state.limit + (state.page ? state.page - 1 : 0));
            info.nPage = state.page;
            info.nPos = static_cast<int>(state.position);
            SetScrollInfo(page_window_, bar, &info, TRUE);
        }
        InvalidateRect(page_window_, nullptr, FALSE);
        if (IsWindowVisible(strip_window_)) InvalidateRect(strip_window_, nullptr, FALSE);
    }
    // Compared apart from the revision: a resized status bar can change where the text is cut, and
    // a load can change what it says, while the page stays the same.
    const std::string status = fitted_status(view_.status_line());
    if (status != shown_status_) {
        shown_status_ = status;
        SendMessageA(status_bar_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(status.c_str()));
    }
    const std::string title = view_.title();
    if (title != shown_title_) {
        shown_title_ = title;
        SetWindowTextA(frame_, title.c_str());
    }
}

// Ends on WM_QUIT, for which GetMessageA gives 0, and on its error value of -1. TranslateMessage
// queues the WM_CHAR behind the key press, so a key reaches key() before its character reaches
// type_text().
int run_message_loop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace vcview
