// vellumcraft demo [FOLDER] [--page IMAGE]: the main job on the bundled sample page. Runs the sample
// host's own commands one after another (info, convert to each format, a turn, an inversion, two rendered
// views, then the second and third pages of the bundled three-page document), writing everything into one
// folder, and shows each command line as it goes.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>

#include "commands.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef VELLUMCRAFT_SAMPLE_PAGE
#define VELLUMCRAFT_SAMPLE_PAGE "samples/sample_page.png"
#endif
#ifndef VELLUMCRAFT_SAMPLE_PAGES
#define VELLUMCRAFT_SAMPLE_PAGES "samples/sample_pages.tif"
#endif
#ifndef VELLUMCRAFT_INSTALLED_SAMPLES
#define VELLUMCRAFT_INSTALLED_SAMPLES "samples"
#endif
#ifndef VELLUMCRAFT_SAMPLES_BESIDE_TOOL
#define VELLUMCRAFT_SAMPLES_BESIDE_TOOL "../share/vellumcraft"
#endif

namespace {

namespace fs = std::filesystem;

// A new folder under the system's temporary folder; empty when none can be made.
fs::path fresh_folder() {
    std::mt19937_64 random(
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("vellumcraft-demo-" + std::to_string(random() % 1000000));
        std::error_code error;
        if (fs::create_directory(candidate, error)) return candidate;
        if (error) break;
    }
    return {};
}

// The folder of the running program, or an empty path when the system won't say.
fs::path program_folder() {
#ifdef _WIN32
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return {};
    return fs::path(path).parent_path();
#else
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path();
#endif
}

// A bundled sample: the source tree's copy; else the installed one beside the program, wherever its
// package was installed or unpacked; else the one in the folder this build installs to.
std::string sample_file(const char* in_source) {
    std::error_code error;
    if (fs::exists(in_source, error)) return in_source;
    const fs::path name = fs::path(in_source).filename();
    const fs::path folder = program_folder();
    if (!folder.empty()) {
        const fs::path beside = folder / VELLUMCRAFT_SAMPLES_BESIDE_TOOL / name;
        if (fs::exists(beside, error)) return beside.string();
    }
    return (fs::path(VELLUMCRAFT_INSTALLED_SAMPLES) / name).string();
}

// Runs one of the sample host's commands as `vellumcraft NAME ARGS...` would, after showing that line.
bool run_command(const char* name, const vctool::Arguments& arguments) {
    std::printf("\n$ vellumcraft %s", name);
    for (const auto& argument : arguments) std::printf(" %s", argument.c_str());
    std::printf("\n");
    std::fflush(stdout);
    for (const auto& command : vctool::commands()) {
        if (std::strcmp(command.name, name) != 0) continue;
        const int status = command.run(arguments);
        std::fflush(stdout);
        return status == 0;
    }
    std::printf("(this build has no %s command)\n", name);
    return false;
}

int run(const vctool::Arguments& args) {
    std::string sample = sample_file(VELLUMCRAFT_SAMPLE_PAGE);
    fs::path folder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--page" && i + 1 < args.size())
            sample = args[++i];
        else
            folder = args[i];
    }
    std::error_code error;
    if (folder.empty())
        folder = fresh_folder();
    else
        fs::create_directories(folder, error);
    if (folder.empty() || !fs::is_directory(folder, error)) {
        std::fprintf(stderr, "vellumcraft demo: %s: can't make a folder for the results\n", folder.string().c_str());
        return vctool::exit_failed;
    }
    const auto out = [&folder](const char* name) { return (folder / name).string(); };
    std::printf("Vellumcraft demo on %s; everything goes into %s\n", sample.c_str(), folder.string().c_str());

    bool all_well = run_command("info", {sample});
    for (const char* name : {"page.bmp", "page.tif", "page.jpg", "page.png"})
        all_well &= run_command("convert", {sample, out(name)});
    all_well &= run_command("convert", {sample, out("rotated_90.png"), "--rotate", "1"});
    all_well &= run_command("convert", {sample, out("inverted.png"), "--invert"});
    // The whole page at the zoom that fits, with everything but the chart shaded.
    all_well &= run_command("render", {sample, out("view.png"), "--device", "960x640", "--template", "60,680,580,860",
                                       "--background", "30343c", "--shade", "a0182030"});
    // The photo's corner at 200%, scrolled into view.
    all_well &= run_command(
        "render", {sample, out("view_zoomed.png"), "--device", "960x640", "--zoom", "200", "--scroll", "1260,1180"});
    // A page other than the first of a document: pages count from 0.
    const std::string document = sample_file(VELLUMCRAFT_SAMPLE_PAGES);
    all_well &= run_command("info", {document});
    all_well &= run_command("convert", {document, out("document_page_2.png"), "--page", "1"});
    all_well &= run_command("render", {document, out("document_page_3_view.png"), "--device", "640x480", "--page", "2",
                                       "--background", "30343c"});
    all_well &=
        run_command("info", {out("page.bmp"), out("page.tif"), out("page.jpg"), out("page.png"), out("rotated_90.png"),
                             out("inverted.png"), out("view.png"), out("view_zoomed.png"), out("document_page_2.png"),
                             out("document_page_3_view.png")});

    std::printf(all_well ? "\nDone: the results are in %s\n" : "\nSome steps failed (see above); results in %s\n",
                folder.string().c_str());
    return all_well ? vctool::exit_success : vctool::exit_failed;
}

const vctool::Registration registration(
    {"demo",
     "demo [FOLDER] [--page IMAGE]\n"
     "\n"
     "Runs the other commands on the bundled sample page (or on IMAGE): info, convert to BMP, TIFF, JPEG and PNG,\n"
     "a quarter turn, an inversion and two rendered views, then the second and third pages of the bundled\n"
     "three-page document, showing each command line as it goes. Everything is written into FOLDER, which is\n"
     "made if needed; without it, into a new folder under the temporary folder.\n",
     run});

}  // namespace
