// The Windows viewer for reading: full screen, the help or typed line drawn over the page, and the status line
// cut to the status bar with an ellipsis.
#include "text_fit.h"
#include "win32_viewer.h"

namespace vcview {

void Win32Viewer::apply_full_screen() {
    const bool wanted = view_.full_screen();
    if (wanted == full_screen_ || !frame_) return;
    full_screen_ = wanted;
    if (wanted) {
        GetWindowRect(frame_, &windowed_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(frame_, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& whole = monitor.rcMonitor;
        SetWindowLongPtrA(frame_, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
        SetWindowPos(frame_, HWND_TOP, whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top,
                     SWP_FRAMECHANGED);
    } else {
        SetWindowLongPtrA(frame_, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
        SetWindowPos(frame_, nullptr, windowed_.left, windowed_.top, windowed_.right - windowed_.left,
                     windowed_.bottom - windowed_.top, SWP_FRAMECHANGED | SWP_NOZORDER);
    }
    lay_out_children();
}

// The overlay's lines on a dark box in the page window's top-left corner, each cut to the window.
void Win32Viewer::draw_overlay(HDC dc) const {
    const std::vector<std::string> lines = view_.overlay();
    if (lines.empty()) return;
    RECT client{};
    GetClientRect(page_window_, &client);
    const HGDIOBJ old_font = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int line_height = metrics.tmHeight + 2, margin = 8;
    RECT box{margin, margin, client.right - margin, margin + line_height * static_cast<int>(lines.size()) + margin};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetTextColor(dc, RGB(240, 240, 240));
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        RECT row{box.left + margin, box.top + margin / 2 + static_cast<int>(i) * line_height, box.right - margin,
                 box.top + margin / 2 + static_cast<int>(i + 1) * line_height};
        DrawTextA(dc, lines[i].c_str(), -1, &row, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(dc, old_font);
}

// The status line as wide as the status bar leaves room for, beside its size grip.
std::string Win32Viewer::fitted_status(const std::string& status) const {
    RECT bar{};
    if (!status_bar_ || !GetClientRect(status_bar_, &bar) || bar.right <= 0) return status;
    HDC dc = GetDC(status_bar_);
    if (!dc) return status;
    const HGDIOBJ old_font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(status_bar_, WM_GETFONT, 0, 0)));
    const auto measure = [dc](const std::string& text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const int room = bar.right - GetSystemMetrics(SM_CXVSCROLL) - 12;
    std::string fitted = fit_to_width(status, room, measure, "...");
    SelectObject(dc, old_font);
    ReleaseDC(status_bar_, dc);
    return fitted;
}

}  // namespace vcview
