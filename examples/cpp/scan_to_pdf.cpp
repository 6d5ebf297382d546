// A scanning host's last step: every page of its files, and one page it holds, into one PDF.
//   scan_to_pdf OUT.pdf FILE...
// Files go in as they are where PDF carries them (JPEG, G4 TIFF, PNG), other pages without loss; the
// object's page (here the first file's first page, turned a quarter) is encoded by GDI+. The PDF appears
// whole at the end, or not at all.
#include <Vellumcraft.h>

#include <cstdio>
#include <cstring>

using namespace Vellumcrafting;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: scan_to_pdf OUT.pdf FILE...\n");
        return 2;
    }
    CGdiPlusInit gdiplus;
    CDocumentWriter document;
    pdf_settings settings;
    settings.paper = pdf_settings::paper_a4;
    settings.title = VELLUMCRAFT_TEXT("Scanned pages");
    int status = document.document_begin(argv[1], static_cast<UINT>(std::strlen(argv[1])), settings);
    // Every page of each file, all of them or none.
    for (int i = 2; status == status_ok && i < argc; ++i)
        status = document.pages_add_from_file(argv[i], static_cast<UINT>(std::strlen(argv[i])));
    CVellumcraft turned;
    if (status == status_ok) status = turned.load_file(argv[2], static_cast<UINT>(std::strlen(argv[2])));
    if (status == status_ok) status = turned.rotate_multiple_90(1);
    if (status == status_ok) status = document.page_add(turned);
    UINT pages = 0;
    document.page_count_get(pages);
    if (status == status_ok) status = document.document_end();  // otherwise the destructor abandons it
    if (status != status_ok) {
        std::fprintf(stderr, "scan_to_pdf: status %d\n", status);
        return 1;
    }
    std::printf("%s: %u pages\n", argv[1], pages);
    return 0;
}
