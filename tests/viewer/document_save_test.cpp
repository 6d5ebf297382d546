// Save on a document of several pages: the whole document written, the pages turned or inverted in their
// places and the others as the file holds them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pdf_save.h"
#include "view_controller.h"

namespace {

using vcview::Key;
using vcview::ViewController;

TEST(DocumentSave, WritesEveryPageWithTheUsersEditsInTheirPlaces) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    ViewController view;
    view.resize(800, 600);
    ASSERT_EQ(view.open(VC_SAMPLE_PAGES), Vellumcrafting::status_ok);  // 425 x 550, 550 x 425, 300 x 400
    EXPECT_FALSE(view.unsaved_changes());
    view.key(Key::letter_n, {});
    view.key(Key::letter_r, {});  // page 1 turned to 425 x 550
    view.key(Key::letter_n, {});
    view.key(Key::letter_i, {});  // page 2 inverted
    EXPECT_TRUE(view.unsaved_changes());

    const std::string saved = ::testing::TempDir() + "viewer-document.tif";
    ASSERT_EQ(view.save(saved), Vellumcrafting::status_ok) << view.message();
    EXPECT_FALSE(view.unsaved_changes());

    const LONG sizes[3][2] = {{425, 550}, {425, 550}, {300, 400}};
    for (UINT n = 0; n < 3; ++n) {
        Vellumcrafting::CVellumcraft page, original;
        ASSERT_EQ(page.load_file_page(saved.c_str(), static_cast<UINT>(saved.size()), n), Vellumcrafting::status_ok);
        UINT pages = 0;
        page.page_count_get(pages);
        EXPECT_EQ(pages, 3u);
        LONG w = 0, h = 0;
        WORD bits = 0;
        page.image_dimensions_get(w, h, bits);
        EXPECT_EQ(w, sizes[n][0]) << n;
        EXPECT_EQ(h, sizes[n][1]) << n;
        if (n == 2) {
            // The inverted page: every byte 255 minus the file's.
            const std::string source = VC_SAMPLE_PAGES;
            ASSERT_EQ(original.load_file_page(source.c_str(), static_cast<UINT>(source.size()), 2),
                      Vellumcrafting::status_ok);
            ASSERT_EQ(original.IP_contrast_invert(), Vellumcrafting::status_ok);
            DWORD size = 0;
            page.DIB_area_size_get(size);
            std::string got(size, '\0'), want(size, '\0');
            ASSERT_EQ(page.DIB_area_get(&got[0]), Vellumcrafting::status_ok);
            ASSERT_EQ(original.DIB_area_get(&want[0]), Vellumcrafting::status_ok);
            EXPECT_TRUE(got == want) << "the inverted page";
        }
    }
    std::remove(saved.c_str());
}

// Save as PDF's name beside the file: only the last component's extension gives way to .pdf.
TEST(DocumentSave, PdfBesideTheFileReplacesOnlyItsExtension) {
    const struct {
        const char* path;
        const char* pdf;
    } cases[] = {
        {"/scans/batch.tif", "/scans/batch.pdf"},
        {"/scans/batch.page.TIFF", "/scans/batch.page.pdf"},
        {"/scans.2026/batch", "/scans.2026/batch.pdf"},
        {"C:\\scans.2026\\batch", "C:\\scans.2026\\batch.pdf"},
        {"batch.png", "batch.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(vcview::pdf_path_beside(c.path), c.pdf) << c.path;
}

}  // namespace
