// The viewer's keys and commands, named apart from any window system: each front end turns its own key
// codes into a Key, and the one binding table below decides what a key does.
#pragma once

namespace vcview {

enum class Key {
    other,
    plus,
    minus,
    digit_0,
    digit_1,
    letter_i,
    letter_l,
    letter_n,
    letter_o,
    letter_p,
    letter_q,
    letter_r,
    letter_s,
    letter_w,
    left,
    right,
    up,
    down,
    page_up,
    page_down,
    space,
    home,
    end,
    escape,
    // For reading: going to a page, the folder's files, full screen and help.
    letter_g,
    bracket_left,
    bracket_right,
    enter,
    backspace,
    f1,
    f11,
    // The thumbnail strip.
    letter_t,
};

struct Modifiers {
    bool control = false;
    bool shift = false;
};

enum class MouseButton { none, left, right };

enum class Command {
    none,
    zoom_fit,
    zoom_actual,
    zoom_in,
    zoom_out,
    turn_left,
    turn_right,
    invert,
    clear_template,
    line_up,
    line_down,
    line_left,
    line_right,
    page_up,
    page_down,
    top,
    bottom,
    next_page,  // of a file of several pages
    previous_page,
    open,      // the front end asks for a file and calls open
    save,      // the front end asks for a file name and calls save
    save_pdf,  // the same for the whole document as one PDF, offering NAME.pdf beside the file
    quit,
    // For reading.
    fit_enlarging,        // fit the whole page, enlarging a small one beyond 100 %
    fit_width,            // fit the page's width, never enlarging
    fit_width_enlarging,  // fit the page's width, enlarging a narrow one
    page_forward,         // a window's height down; at the page's bottom, the next page from its top
    page_back,            // a window's height up; at the page's top, the previous page from its bottom
    first_page,
    last_page,
    ask_page,       // type a page number, then Enter
    previous_file,  // of the folder, by name
    next_file,
    full_screen,   // the front end toggles it
    help,          // the overlay of every key
    toggle_strip,  // show or hide the thumbnail strip of a document
};

struct Binding {
    Key key;
    bool control;
    bool shift;
    Command command;
    const char* keys;  // as the README's table shows it
};

// Every binding, in the order the README lists them. A key with control or shift not bound as such falls
// back to its plain binding, so Ctrl+0 and 0 both fit the page.
inline constexpr Binding bindings[] = {
    {Key::digit_0, false, true, Command::fit_enlarging, "Shift+0"},
    {Key::digit_0, false, false, Command::zoom_fit, "0, Ctrl+0"},
    {Key::letter_w, false, true, Command::fit_width_enlarging, "Shift+W"},
    {Key::letter_w, false, false, Command::fit_width, "W"},
    {Key::digit_1, false, false, Command::zoom_actual, "1, Ctrl+1"},
    {Key::plus, false, false, Command::zoom_in, "+, Ctrl++"},
    {Key::minus, false, false, Command::zoom_out, "-, Ctrl+-"},
    {Key::letter_l, false, false, Command::turn_left, "L"},
    {Key::letter_r, false, false, Command::turn_right, "R"},
    {Key::letter_i, false, false, Command::invert, "I"},
    {Key::escape, false, false, Command::clear_template, "Esc"},
    {Key::up, false, false, Command::line_up, "Up"},
    {Key::down, false, false, Command::line_down, "Down"},
    {Key::left, false, false, Command::line_left, "Left"},
    {Key::right, false, false, Command::line_right, "Right"},
    {Key::space, false, true, Command::page_back, "Shift+Space"},
    {Key::space, false, false, Command::page_forward, "Space"},
    {Key::page_up, false, false, Command::page_up, "Page Up"},
    {Key::page_down, false, false, Command::page_down, "Page Down"},
    {Key::home, false, false, Command::top, "Home"},
    {Key::end, false, false, Command::bottom, "End"},
    {Key::page_down, true, false, Command::next_page, "Ctrl+Page Down"},
    {Key::page_up, true, false, Command::previous_page, "Ctrl+Page Up"},
    {Key::letter_n, false, false, Command::next_page, "N"},
    {Key::letter_p, false, false, Command::previous_page, "P"},
    {Key::home, true, false, Command::first_page, "Ctrl+Home"},
    {Key::end, true, false, Command::last_page, "Ctrl+End"},
    {Key::letter_g, false, false, Command::ask_page, "G"},
    {Key::bracket_left, false, false, Command::previous_file, "["},
    {Key::bracket_right, false, false, Command::next_file, "]"},
    {Key::f11, false, false, Command::full_screen, "F11"},
    {Key::letter_t, false, false, Command::toggle_strip, "T"},
    {Key::f1, false, false, Command::help, "F1"},
    {Key::letter_o, true, false, Command::open, "Ctrl+O"},
    {Key::letter_s, true, false, Command::save, "Ctrl+S"},
    {Key::letter_s, true, true, Command::save_pdf, "Ctrl+Shift+S"},
    {Key::letter_q, true, false, Command::quit, "Ctrl+Q"},
    {Key::letter_w, true, false, Command::quit, "Ctrl+W"},
};

inline Command command_for(Key key, Modifiers modifiers) {
    for (const Binding& b : bindings)
        if (b.key == key && b.control == modifiers.control && b.shift == modifiers.shift) return b.command;
    for (const Binding& b : bindings)
        if (b.key == key && !b.control && !b.shift) return b.command;
    return Command::none;
}

}  // namespace vcview
