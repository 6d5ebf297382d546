// vellumcraft convert IN OUT [--page N] [intake and edit options] [save options]: loads IN (page N of it, from
// 0, upright and over a background if asked), crops, flips, turns, scales or fits and inverts it as asked, and
// saves it as OUT in the format that OUT's extension names, with the quality, compression and depth asked for.
// "-" as IN is standard input, as OUT standard output (its format named by --format).
// With --to DIR --format EXT it converts every IN into DIR instead, several at once (--jobs). The extension is
// upper-cased here, by the host: the library matches extensions exactly. With --document, --to names one TIFF
// or PDF that every page of every IN goes into, each taken in and edited as a single conversion's page; OUT.pdf
// is such a document of page N of IN.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "Vellumcraft.h"
#include "batch_conversion.h"
#include "commands.h"
#include "document_conversion.h"
#include "edit_option_flags.h"
#include "file_extension.h"
#include "number_option.h"
#include "page_conversion.h"
#include "save_option_flags.h"
#include "usable_cores.h"

namespace {

using Vellumcrafting::CVellumcraft;

constexpr const char* usage_text =
    "convert (IN OUT | IN... --to DIR --format EXT [--jobs N] | IN... --to OUT.tif|OUT.pdf --document)\n"
    "        [--page N] [--upright] [--background RRGGBB] [--crop L,T,R,B] [--flip h|v] [--rotate N]\n"
    "        [--scale WxH | --fit WxH] [--invert] [--quality Q] [--compression none|lzw|ccitt3|ccitt4|rle|auto]\n"
    "        [--depth 24|8|1|auto] [--paper a4|letter] [--title T]\n"
    "\n"
    "Loads a page of IN (any format the library reads), edits it as asked, and saves it as OUT in the format\n"
    "that OUT's extension names, in any case: .bmp .dib .rle (BMP), .jpg .jpeg .jpe .jfif (JPEG), .tif .tiff\n"
    "(TIFF) or .png (PNG). Prints the format, size and resolution written. The edits come in this order: crop,\n"
    "flip, rotate, scale or fit, invert. IN - reads the file from standard input; OUT - writes it to standard\n"
    "output in the format --format names (bmp, tiff, jpeg or png; no batch then), the summary on stderr.\n"
    "\n"
    "With --to, every IN is converted into DIR (made if missing) as its own name with the extension EXT, by\n"
    "several workers at once, each with an image object of its own. Each file's line is printed as it is done,\n"
    "with a progress line on a terminal; a file that fails is reported and the others go on (exit status 1).\n"
    "\n"
    "A malformed option value is a usage error (exit status 2) and writes nothing. Options the format can't take\n"
    "(a quality for anything but JPEG, a compression for anything but TIFF, depth 1 for JPEG, CCITT or RLE of a\n"
    "page not written black and white) fail the save (exit status 1) and leave OUT as it was.\n"
    "\n"
    "  --page N      the page to load, counted from 0 (default 0): a TIFF's page or a GIF's frame\n"
    "  --upright     show the page as its orientation says (EXIF's or TIFF's; see info), as it is taken in\n"
    "  --background RRGGBB\n"
    "                the colour under transparent pixels, as the page is taken in (default 000000, black)\n"
    "  --crop L,T,R,B\n"
    "                keep the pixels from (L, T) to (R, B), inclusive; a rectangle off the page fails\n"
    "  --flip h|v    mirror the page left to right (h) or top to bottom (v)\n"
    "  --rotate N    turn the page N quarter turns clockwise (only N modulo 4 counts)\n"
    "  --scale WxH   scale the page to W x H pixels, antialiased; the resolution scales alike\n"
    "  --fit WxH     scale the page down to fit within W x H, keeping its aspect ratio; never enlarges\n"
    "  --invert      complement every colour\n"
    "  --to DIR      convert every IN into the folder DIR\n"
    "  --document    with --to OUT.tif or OUT.pdf: write every page of every IN (with --page N, page N of each)\n"
    "                into the one document OUT, which appears whole at the end or not at all; each page is taken\n"
    "                in and edited as a single conversion's is, and a page asked for no intake option, no edit\n"
    "                (and, for a TIFF, no save option) goes in as its file holds it: a TIFF copies a TIFF\n"
    "                input's pages, a PDF carries JPEG, G4 and PNG data as they are. A page that fails writes\n"
    "                nothing\n"
    "  --format EXT  the output format for --to, as an extension: bmp, jpg, tif, png, ...\n"
    "  --jobs N      convert N files at once (default: the cores this process may use)\n"
    "  --quality Q   JPEG quality, 1 to 100 (default: the encoder's)\n"
    "  --compression none|lzw|ccitt3|ccitt4|rle|auto\n"
    "                TIFF compression (default: the encoder's): ccitt3, ccitt4 and rle code black-and-white\n"
    "                pages; auto is ccitt4 for those and lzw otherwise\n"
    "  --depth 24|8|1|auto\n"
    "                bits a pixel (default 24; JPEG takes 24 and 8, grey): 8 is grey, or a palette of up to 256\n"
    "                colours; 1 is black and white, or a palette of two colours; a page that does not fit is\n"
    "                converted; auto is the smallest depth that keeps every pixel\n"
    "\n"
    "PDF documents: convert IN OUT.pdf writes one page of IN (--page N), edited as asked, as a PDF, and\n"
    "convert IN... --to OUT.pdf --document writes every page of every IN into one. JPEG files, CCITT G4 TIFF\n"
    "pages and PNGs without alpha that no option changes go in as their files hold them; other pages go in by\n"
    "the smallest form that keeps every pixel (G4 for black and white, then grey, a palette or RGB), at --depth\n"
    "where given, or as JPEG at --quality. The PDF appears whole once every page is in; an input that can't be\n"
    "read, or an edit that fails, writes nothing. PDFs are not read. --compression is for TIFF files.\n"
    "  --paper P     each page fitted and centred on a4 or letter paper, instead of its own size\n"
    "  --title T     the document's title\n";

// Ends the usage errors of convert_one and convert_many. A .pdf OUT is not looked up there: run
// sends it to convert_to_document first.
const std::string formats_hint = "use .bmp, .dib, .rle, .jpg, .jpeg, .jpe, .jfif, .tif, .tiff, .png or .pdf";

// What parse reads from the arguments and run acts on. In a single conversion files holds IN then
// OUT; in a batch or a document every entry is an input.
struct Request {
    std::vector<std::string> files;
    vctool::ConversionSteps steps;
    vctool::PdfOptions pdf;
    // folder is the value of --to: a directory for a batch, but the output file itself with
    // --document.
    std::string folder, format;
    bool batch = false;
    bool document = false;
    // Tells --page 0 from no --page at all: a document takes one page of each input in the first
    // case and every page in the second.
    bool page_given = false;
    // 0 stands for no --jobs, which jobs_option's lower bound of 1 keeps distinct from a given
    // value.
    std::size_t jobs = 0;
};

// The upper bound is the largest 32-bit unsigned value, so parse's cast to UINT loses nothing.
constexpr vctool::NumberOption rotate_option{"--rotate", "N", 0, 0xffffffffll};
constexpr vctool::NumberOption jobs_option{"--jobs", "N", 1, 1024};

// Lets parse tell the two uses of --format apart: exactly two files with "-" second and no --to is
// a single conversion to standard output; outside a document, anything else with --format is a
// batch.
bool writes_standard_output(const Request& request) {
    return request.folder.empty() && request.files.size() == 2 && request.files[1] == "-";
}

// The save mode that an extension names, "BMP" or ".bmp" alike.
CVellumcraft::save_mode mode_of_extension(std::string extension) {
    if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
    CVellumcraft::save_mode mode = CVellumcraft::save_mode_none;
    // upper_extension wants a path, so a name is put in front: "tiff" becomes "file.tiff" and
    // yields "TIFF". The status is dropped because callers test the mode against save_mode_none.
    CVellumcraft().get_save_mode(vchost::upper_extension("file." + extension).c_str(), mode);
    return mode;
}

// Answers false for anything it can't read, having reported the number options' errors itself.
bool parse(const vctool::Arguments& arguments, Request& request, bool& reported) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        long long number = 0;
        // The shared readers go first; one that answers true has taken the argument, and reported
        // then tells whether its value was bad.
        if (vctool::read_save_option("convert", arguments, i, request.steps.save, reported) ||
            vctool::read_edit_option("convert", arguments, i, request.steps, reported) ||
            vctool::read_pdf_option("convert", arguments, i, request.pdf, reported)) {
            if (reported) return false;
        } else if (a == "--document") {
            request.document = true;
        } else if (a == "--invert") {
            request.steps.invert = true;
        } else if (a == "--rotate" || a == "--page" || a == "--jobs") {
            const vctool::NumberOption& option = a == "--page"   ? vctool::page_option
                                                 : a == "--jobs" ? jobs_option
                                                                 : rotate_option;
            // read_option has printed its own message when it fails, so reported makes run exit
            // without a second one.
            reported = !vctool::read_option("convert", option, arguments, i, &number);
            if (reported) return false;
            request.page_given = request.page_given || a == "--page";
            if (a == "--jobs")
                request.jobs = static_cast<std::size_t>(number);
            else
                (a == "--page" ? request.steps.page : request.steps.quarter_turns) = static_cast<UINT>(number);
        } else if (a == "--to" || a == "--format") {
            // Steps onto the value. With nothing after the option, false without reported makes
            // run print a general usage message.
            if (++i == arguments.size()) return false;
            (a == "--to" ? request.folder : request.format) = arguments[i];
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            // Two leading dashes are what marks an option, so "--pgae" is reported here while "-"
            // and "-x" go on as file names.
            vctool::report_usage("convert", a + " is not an option of convert");
            reported = true;
            return false;
        } else {
            request.files.push_back(a);
        }
    }
    // A document has its format from the name given to --to and is written by one call, so
    // --format and --jobs are refused; batch stays false.
    if (request.document)
        return !request.files.empty() && !request.folder.empty() && request.format.empty() && request.jobs == 0;
    // --format names a batch's format, or standard output's: with OUT "-" it means no batch.
    request.batch = !request.folder.empty() || (!request.format.empty() && !writes_standard_output(request));
    // "a.png - --format png" gets here with two files and passes. "a.png b.jpg --format png"
    // counts as a batch and fails below for want of --to.
    if (!request.batch) return request.files.size() == 2 && request.jobs == 0;
    // output_path names a result after its input, and standard input has no file name to use.
    for (const std::string& in : request.files)
        if (in == "-") return false;
    return !request.files.empty() && !request.folder.empty() && !request.format.empty();
}

// Settles the save mode before convert_page loads anything, so a name without a format is a usage
// error that leaves OUT untouched.
int convert_one(const Request& request) {
    const std::string& in = request.files[0];
    const std::string& out = request.files[1];
    CVellumcraft image;
    CVellumcraft::save_mode mode = CVellumcraft::save_mode_none;
    const bool to_standard_output = out == "-";
    if (to_standard_output) {
        mode = mode_of_extension(request.format);
        if (mode == CVellumcraft::save_mode_none)
            return vctool::report_usage("convert", "OUT - needs --format bmp|tiff|jpeg|png to name its format");
    } else if (image.get_save_mode(vchost::upper_extension(out).c_str(), mode) != Vellumcrafting::status_ok) {
        return vctool::report_usage("convert", out + ": the extension names no output format; " + formats_hint);
    }

    // Lives until the function returns, so it covers the whole of convert_page; the usage errors
    // above return before it is made.
    Vellumcrafting::CGdiPlusInit gdiplus;
    const vctool::ConversionResult result = vctool::convert_page(image, in, out, mode, request.steps);
    if (result.status != Vellumcrafting::status_ok)
        return vctool::report_failure("convert", result.failed_file, result.status, result.failure);
    // Standard output holds the page itself: the summary goes to standard error then.
    std::fprintf(to_standard_output ? stderr : stdout, "%s\n", result.summary.c_str());
    return vctool::exit_success;
}

// The input's name in the folder, its extension replaced. Joined with '/', which both systems take, so the
// path printed is the same on both.
std::string output_path(const std::string& folder, const std::string& in, const std::string& extension) {
    // Without a separator find_last_of answers npos, and npos + 1 wraps to 0, which keeps the
    // whole string.
    std::string name = in.substr(in.find_last_of("/\\") + 1);
    // Just the last extension goes: "scans/a.b.tif" into "out" as png gives "out/a.b.png".
    const std::size_t dot = vchost::extension_dot(name);
    if (dot != std::string::npos) name.erase(dot);
    // back() needs a non-empty folder, which parse guarantees for a batch. The test avoids a
    // doubled separator for "out/".
    const bool ends_in_separator = folder.back() == '/' || folder.back() == '\\';
    return folder + (ends_in_separator ? "" : "/") + name + "." + extension;
}

// Checks the format and every output name first, then makes the folder, then hands all jobs to
// convert_batch, so a usage error leaves the disk as it was.
int convert_many(const Request& request) {
    std::string extension = request.format;
    // The extension also goes into the output names: ".png" left as it is would give "a..png".
    if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
    const CVellumcraft::save_mode mode = mode_of_extension(extension);
    if (mode == CVellumcraft::save_mode_none)
        return vctool::report_usage("convert",
                                    "--format " + request.format + " names no output format; " + formats_hint);

    // Two inputs of one name would write one file, the later over the earlier: refused before any work.
    std::vector<vctool::BatchJob> jobs;
    std::map<std::string, std::string> written;
    for (const std::string& in : request.files) {
        const std::string out = output_path(request.folder, in, extension);
        // emplace leaves an existing entry alone and answers false in fresh. "a/x.tif" and
        // "b/x.bmp" as png both give "out/x.png", so the second is refused; so is one input listed
        // twice.
        const auto [place, fresh] = written.emplace(out, in);
        if (!fresh) return vctool::report_usage("convert", place->second + " and " + in + " would both write " + out);
        jobs.push_back({in, out});
    }
    std::error_code error;
    std::filesystem::create_directories(request.folder, error);
    if (error) {
        std::fprintf(stderr, "vellumcraft convert: %s: the folder can't be made: %s\n", request.folder.c_str(),
                     error.message().c_str());
        return vctool::exit_failed;
    }

    // Must outlive the workers: convert_batch joins its threads before it returns, so the object
    // lasts past the last conversion.
    Vellumcrafting::CGdiPlusInit gdiplus;
    // convert_batch caps this at the number of jobs and works on the calling thread too: 8 workers
    // for 4 files means 3 extra threads.
    const std::size_t workers = request.jobs != 0 ? request.jobs : vctool::usable_cores();
    const std::size_t failures = vctool::convert_batch(jobs, mode, request.steps, workers);
    if (failures != 0) {
        std::fprintf(stderr, "vellumcraft convert: %lu of %lu files failed\n", static_cast<unsigned long>(failures),
                     static_cast<unsigned long>(jobs.size()));
        return vctool::exit_failed;
    }
    return vctool::exit_success;
}

// Sorts a parsed request into a document, a one-page PDF, a batch or a single conversion. The
// order of the checks matters: PDF outputs must have left before convert_one looks up a save mode.
int run(const vctool::Arguments& arguments) {
    Request request;
    bool reported = false;
    const bool parsed = parse(arguments, request, reported);
    if (reported) return vctool::exit_usage;
    // Comes before the test of parsed: "a.tif b.tif --to out.pdf" lacks --format, so parse refuses
    // it, and the general message would hide what is missing.
    if (!request.document && vchost::names_pdf(request.folder))
        return vctool::report_usage("convert", "a PDF of several files needs IN... --to OUT.pdf --document");
    if (!parsed)
        return vctool::report_usage("convert",
                                    "needs IN and OUT, files with --to DIR and --format EXT, or files with --to "
                                    "OUT.tif or OUT.pdf and --document, and no other arguments than its options");
    // Every file is an input but a single conversion's OUT.
    const std::size_t inputs = request.document || request.batch ? request.files.size() : 1;
    // In a single conversion files[1] is OUT and may be a PDF, so the loop stops after files[0].
    // parse has made sure that at least one file is there.
    for (std::size_t i = 0; i < inputs; ++i)
        if (vchost::names_pdf(request.files[i]))
            return vctool::report_usage("convert", request.files[i] + ": PDFs are written, not read");
    // folder is the output file here. The one-page PDF below passes true for page_given, so a
    // many-paged IN gives the page that steps.page names and not all its pages.
    if (request.document)
        return vctool::convert_to_document(request.files, request.folder, request.steps, request.page_given,
                                           request.pdf);
    // A PDF is always a document, here of one page.
    if (!request.batch && vchost::names_pdf(request.files[1]))
        return vctool::convert_to_document({request.files[0]}, request.files[1], request.steps, true, request.pdf);
    // Documents and PDF outputs have returned by now, so what is left takes no PDF options.
    if (request.pdf.given) return vctool::report_usage("convert", "--paper and --title are for PDFs");
    return request.batch ? convert_many(request) : convert_one(request);
}

// Built during static initialization; demo finds this entry by the name "convert" in
// vctool::commands() and calls its run.
const vctool::Registration registration({"convert", usage_text, run});

}  // namespace
