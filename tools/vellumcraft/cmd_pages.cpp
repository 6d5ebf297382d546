// vellumcraft pages DOC (append FILE | insert N FILE | replace N FILE | remove N | move N M | extract N OUT):
// edits a document of many pages. The new document is written beside the old and moved over it whole; the
// pages that stay are taken from the old file as they are (on Linux copied undecoded).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Vellumcraft.h"
#include "commands.h"
#include "file_extension.h"
#include "number_option.h"

namespace {

using Vellumcrafting::CDocumentWriter;

// parse matches each operation by its name and operand count together, so an operand added to or
// dropped from this text has to change there as well.
constexpr const char* usage_text =
    "pages DOC (append FILE | insert N FILE | replace N FILE | remove N | move N M | extract N OUT)\n"
    "\n"
    "Edits the document DOC, a TIFF of one or more pages, numbered from 0 as `vellumcraft info` lists them:\n"
    "\n"
    "  append FILE     adds every page of FILE after the last page\n"
    "  insert N FILE   adds every page of FILE before page N (N may be the page count: at the end)\n"
    "  replace N FILE  puts every page of FILE in the place of page N\n"
    "  remove N        takes page N out (a document keeps at least one page)\n"
    "  move N M        moves page N so that it becomes page M\n"
    "  extract N OUT   writes page N alone as the TIFF OUT; DOC is left as it is\n"
    "\n"
    "The new document is written beside the old one and replaces it only once it is whole: an edit that\n"
    "fails or is stopped leaves DOC as it was. Prints the document written and its page count.\n";

// The upper limit is the largest 32-bit unsigned value, so the cast to UINT in read_number loses
// nothing.
constexpr vctool::NumberOption number_option{"N", "N", 0, 0xffffffffll};

// A run of pages of one file: the old document (file 0) or FILE (file 1).
struct Run {
    // run turns 0 into the path of DOC and any other value into the path of FILE.
    int file;
    UINT first;
    UINT count;  // CDocumentWriter::all_pages for every page from the first on
};

// Filled by parse and read by plan and run. Which fields count depends on the operation: only move
// sets m, only extract sets output, and the paths an operation doesn't use stay empty.
struct Edit {
    std::string document, operation, file, output;
    UINT n = 0, m = 0;
};

// Leaves number as it was when the text is refused. parse then returns exit_usage without a
// message of its own.
bool read_number(const std::string& text, UINT& number) {
    long long value = 0;
    if (!vctool::read_numbers("pages", number_option, text, &value)) return false;
    number = static_cast<UINT>(value);
    return true;
}

// Answers exit_success when the edit is understood; a usage error is reported here.
int parse(const vctool::Arguments& arguments, Edit& edit) {
    // Has to come first: both arguments are read below, and size() - 2 is unsigned and would wrap
    // round for a shorter list.
    if (arguments.size() < 2) return vctool::report_usage("pages", "needs DOC and an edit");
    edit.document = arguments[0];
    edit.operation = arguments[1];
    const std::size_t operands = arguments.size() - 2;
    // The index counts from the start of the arguments, so the first operand is 2, not 0.
    auto number_at = [&](std::size_t i, UINT& number) { return read_number(arguments[i], number); };
    // The operand count is tested along with the name, so that arguments[2] and arguments[3] exist
    // where a branch reads them. A known operation with the wrong count, such as remove with two
    // operands, ends in the last branch.
    if (edit.operation == "append" && operands == 1) {
        edit.file = arguments[2];
    } else if ((edit.operation == "insert" || edit.operation == "replace") && operands == 2) {
        if (!number_at(2, edit.n)) return vctool::exit_usage;
        edit.file = arguments[3];
    } else if (edit.operation == "remove" && operands == 1) {
        if (!number_at(2, edit.n)) return vctool::exit_usage;
    } else if (edit.operation == "move" && operands == 2) {
        if (!number_at(2, edit.n) || !number_at(3, edit.m)) return vctool::exit_usage;
    } else if (edit.operation == "extract" && operands == 2) {
        if (!number_at(2, edit.n)) return vctool::exit_usage;
        edit.output = arguments[3];
    } else {
        return vctool::report_usage(
            "pages", "\"" + edit.operation + "\" with " + std::to_string(operands) + " operands is no edit of pages");
    }
    // PDFs are written by convert, never read: pages edits TIFF documents.
    for (const std::string* path : {&edit.document, &edit.file, &edit.output})
        if (vchost::names_pdf(*path))
            return vctool::report_usage("pages", *path + ": PDFs are written, not read; pages edits TIFF documents");
    // N and M are only known to be numbers here; plan holds them against the page count once the
    // document has been opened.
    return vctool::exit_success;
}

// The runs of the new document, or false when N or M lies outside the document.
bool plan(const Edit& edit, UINT pages, std::vector<Run>& runs) {
    const UINT all = CDocumentWriter::all_pages;
    // Keeps pages 0 to n - 1. For n = 0 it adds nothing, so no run has a count of 0.
    auto before = [&](UINT n) {
        if (n > 0) runs.push_back({0, 0, n});
    };
    // Keeps page n and all after it. When n equals the page count nothing is left, and no run may
    // start past the end.
    auto from = [&](UINT n) {
        if (n < pages) runs.push_back({0, n, all});
    };
    const std::string& op = edit.operation;
    if (op == "append") {
        runs = {{0, 0, all}, {1, 0, all}};
    } else if (op == "insert") {
        // N may equal the page count: with 3 pages, insert 3 gives pages 0 to 2, then FILE, and
        // from(3) adds nothing.
        if (edit.n > pages) return false;
        before(edit.n), runs.push_back({1, 0, all}), from(edit.n);
    } else if (op == "replace") {
        // With 3 pages, replace 1 gives page 0, all of FILE, then page 2 onward. N is below the
        // count, so N + 1 can't overflow.
        if (edit.n >= pages) return false;
        before(edit.n), runs.push_back({1, 0, all}), from(edit.n + 1);
    } else if (op == "remove") {
        // Taking out the only page would leave no runs at all, hence a document without pages.
        if (edit.n >= pages || pages == 1) return false;
        before(edit.n), from(edit.n + 1);
    } else if (op == "move") {
        if (edit.n >= pages || edit.m >= pages) return false;
        std::vector<UINT> order;
        for (UINT i = 0; i < pages; ++i)
            if (i != edit.n) order.push_back(i);
        // Page N is already out of the list, so index M is its final place; M is at most pages -
        // 1, which is then the end of the list. With 5 pages, move 1 3 turns 0 2 3 4 into 0 2 3 1
        // 4.
        order.insert(order.begin() + edit.m, edit.n);
        for (UINT page : order) {
            // Joins neighbouring pages into one run: 0 2 3 1 4 becomes page 0, pages 2 and 3, page
            // 1, page 4. The sum works because runs made here carry real counts, never all_pages.
            if (!runs.empty() && runs.back().first + runs.back().count == page)
                ++runs.back().count;
            else
                runs.push_back({0, page, 1});
        }
    } else {  // extract
        if (edit.n >= pages) return false;
        runs = {{0, edit.n, 1}};
    }
    return true;
}

// The command line is judged before GDI+ starts, and the page numbers before the writer begins, so
// a refused edit never opens a target. gdiplus is declared ahead of writer and therefore outlives
// it.
int run(const vctool::Arguments& arguments) {
    Edit edit;
    if (parse(arguments, edit) != vctool::exit_success) return vctool::exit_usage;
    Vellumcrafting::CGdiPlusInit gdiplus;
    UINT pages = 0;
    const int counted =
        CDocumentWriter::file_page_count_get(edit.document.c_str(), static_cast<UINT>(edit.document.size()), pages);
    if (counted != Vellumcrafting::status_ok) return vctool::report_failure("pages", edit.document, counted);
    std::vector<Run> runs;
    if (!plan(edit, pages, runs))
        return vctool::report_failure("pages", edit.document + " (" + std::to_string(pages) + " pages)",
                                      Vellumcrafting::status_no_such_page);

    // Except for extract, the target is also the file the runs are read from, so all reading has
    // to be done before document_end.
    const std::string& target = edit.operation == "extract" ? edit.output : edit.document;
    CDocumentWriter writer;
    int status = writer.document_begin(target.c_str(), static_cast<UINT>(target.size()));
    if (status != Vellumcrafting::status_ok) return vctool::report_failure("pages", target, status);
    // The order of the runs is the page order of the new document. A failure returns without
    // reaching document_end.
    for (const Run& run : runs) {
        const std::string& file = run.file == 0 ? edit.document : edit.file;
        status = writer.pages_add_from_file(file.c_str(), static_cast<UINT>(file.size()), run.first, run.count);
        if (status != Vellumcrafting::status_ok) return vctool::report_failure("pages", file, status);
    }
    // Asked while the document is still open, for the line printed after document_end has
    // succeeded.
    UINT written = 0;
    writer.page_count_get(written);
    status = writer.document_end();
    if (status != Vellumcrafting::status_ok) return vctool::report_failure("pages", target, status);
    std::printf("%s: %u page%s\n", target.c_str(), written, written == 1 ? "" : "s");
    return vctool::exit_success;
}

const vctool::Registration registration({"pages", usage_text, run});

}  // namespace
