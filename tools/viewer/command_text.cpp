/*
 * Puts the viewer's commands into words and lays out the key help. key_help_lines walks the table
 * of bindings and asks command_description for the words of each one's command, so two bindings of
 * one command show the same words. The texts only describe what is carried out elsewhere: a change
 * in what a command does needs its words changed here too.
 */
#include "command_text.h"

namespace vcview {

// The switch has no default case, so a compiler that warns of unhandled enumerators can point out
// a new command that has no words yet. The answers are string literals: they stay valid for the
// whole run, and the caller frees nothing.
const char* command_description(Command command) {
    switch (command) {
        case Command::zoom_fit:
            return "fit the whole page, never enlarging a small one beyond 100%";
        case Command::fit_enlarging:
            return "fit the whole page, enlarging a small one";
        case Command::fit_width:
            return "fit the page's width, never enlarging a narrow one beyond 100%";
        case Command::fit_width_enlarging:
            return "fit the page's width, enlarging a narrow one";
        case Command::zoom_actual:
            return "zoom to 100%";
        case Command::zoom_in:
            return "zoom in a step";
        case Command::zoom_out:
            return "zoom out a step";
        case Command::turn_left:
            return "turn the page a quarter turn counter-clockwise";
        case Command::turn_right:
            return "turn the page a quarter turn clockwise";
        case Command::invert:
            return "invert the page";
        case Command::clear_template:
            return "clear the template, or close the help or the line being typed";
        case Command::line_up:
            return "scroll up a line";
        case Command::line_down:
            return "scroll down a line";
        case Command::line_left:
            return "scroll left a line";
        case Command::line_right:
            return "scroll right a line";
        case Command::page_up:
            return "scroll up a window's height";
        case Command::page_down:
            return "scroll down a window's height";
        // This command and page_back can leave the current page, unlike page_down and page_up, so
        // their words also tell what happens at the page's edge.
        case Command::page_forward:
            return "scroll down a window's height; at the page's bottom, the next page";
        case Command::page_back:
            return "scroll up a window's height; at the page's top, the previous page from its bottom";
        case Command::top:
            return "go to the top of the page";
        case Command::bottom:
            return "go to the bottom of the page";
        case Command::next_page:
            return "show the next page of a file of several";
        case Command::previous_page:
            return "show the previous page of a file of several";
        case Command::first_page:
            return "show the first page";
        case Command::last_page:
            return "show the last page";
        case Command::ask_page:
            return "go to a page: type its number, then Enter";
        case Command::previous_file:
            return "open the previous image file of the folder, by name";
        case Command::next_file:
            return "open the next image file of the folder, by name";
        // The same text serves both systems, so where they differ it names both ways, here and for
        // the two save commands.
        case Command::open:
            return "open a file (Windows: the system's dialog; Linux: type its path, then Enter)";
        case Command::save:
            return "save the page (Windows: the system's dialog; Linux: beside its file as NAME-edited)";
        case Command::save_pdf:
            return "save the whole document, every page as it is now, as one PDF (Windows: the system's dialog; "
                   "Linux: beside its file as NAME.pdf)";
        case Command::full_screen:
            return "full screen, or back";
        case Command::help:
            return "show or hide this help";
        case Command::toggle_strip:
            return "show or hide the strip of page thumbnails beside a document of several pages";
        case Command::quit:
            return "quit";
        // No command has no words: it leaves the switch for the empty string below, as would a
        // value outside the enumeration. The answer is therefore never null and can be appended to
        // a string as it is.
        case Command::none:
            break;
    }
    return "";
}

// The lines follow the order of the bindings table, one for each entry, so reordering that table
// reorders the help.
std::vector<std::string> key_help_lines() {
    std::vector<std::string> lines;
    for (const Binding& binding : bindings) {
        std::string keys = binding.keys;
        // Keys shorter than 14 characters are padded to 14, and longer ones get a single space, so
        // resize never cuts a name. Keys of 5 characters gain 9 spaces, and with the two added
        // below their words start after 16 characters; keys of 14 become 15, and their words start
        // after 17.
        keys.resize(keys.size() < 14 ? 14 : keys.size() + 1, ' ');
        lines.push_back(keys + "  " + command_description(binding.command));
    }
    return lines;
}

}  // namespace vcview
