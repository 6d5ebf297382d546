// The statuses' text, and the per-thread record of what lay behind the last failure.
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "test_support.h"

namespace {

using namespace Vellumcrafting;

// One row per documented status: its name as the header spells it.
struct NamedStatus {
    int status;
    const char* name;
};

constexpr NamedStatus documented[] = {
    {status_ok, "status_ok"},
    {status_out_of_memory, "status_out_of_memory"},
    {status_bitmap_query_failed, "status_bitmap_query_failed"},
    {status_rotate_failed, "status_rotate_failed"},
    {status_save_failed, "status_save_failed"},
    {status_draw_failed, "status_draw_failed"},
    {status_unsupported_save_mode, "status_unsupported_save_mode"},
    {status_null_pointer, "status_null_pointer"},
    {status_bad_scroll_bar, "status_bad_scroll_bar"},
    {status_unsupported_format, "status_unsupported_format"},
    {status_path_conversion_failed, "status_path_conversion_failed"},
    {status_imaging_failed, "status_imaging_failed"},
    {status_no_image, "status_no_image"},
    {status_zoom_undefined, "status_zoom_undefined"},
    {status_no_such_page, "status_no_such_page"},
    {status_unsupported_save_options, "status_unsupported_save_options"},
    {status_too_many_pixels, "status_too_many_pixels"},
};

TEST(StatusText, EveryStatusHasItsNameAndASentenceOfItsOwn) {
    const std::string unknown = status_text(-1);
    std::set<std::string> sentences;
    for (const NamedStatus& row : documented) {
        EXPECT_STREQ(status_name(row.status), row.name);
        const std::string sentence = status_text(row.status);
        EXPECT_NE(sentence, unknown) << row.name;
        EXPECT_EQ(sentence.back(), '.') << row.name;
        sentences.insert(sentence);
    }
    EXPECT_EQ(sentences.size(), std::size(documented));
    for (int outside : {-1, 17, 1000}) {
        EXPECT_STREQ(status_name(outside), "status_unknown");
        EXPECT_EQ(status_text(outside), unknown);
    }
}

TEST(StatusText, GdiplusStatusesAreNamed) {
    EXPECT_STREQ(gdiplus_status_name(Gdiplus::Ok), "Ok");
    EXPECT_STREQ(gdiplus_status_name(Gdiplus::FileNotFound), "FileNotFound");
    EXPECT_STREQ(gdiplus_status_name(Gdiplus::UnknownImageFormat), "UnknownImageFormat");
    EXPECT_STREQ(gdiplus_status_name(Gdiplus::GdiplusNotInitialized), "GdiplusNotInitialized");
    EXPECT_STREQ(gdiplus_status_name(Gdiplus::ProfileNotFound), "ProfileNotFound");
}

failure_detail last_failure() {
    failure_detail detail;
    last_failure_get(detail);
    return detail;
}

class LastFailure : public vctest::GdiplusTest {};

TEST_F(LastFailure, AMissingFileSaysWhatGdiplusAndTheSystemSaid) {
    CVellumcraft page;
    const std::string missing = vctest::fixture("no_such_file.png");
    ASSERT_EQ(vctest::load(page, missing), status_imaging_failed);
    const failure_detail detail = last_failure();
    EXPECT_EQ(detail.status, status_imaging_failed);
    EXPECT_NE(detail.gdiplus_status, Gdiplus::Ok);
#ifndef _WIN32
    EXPECT_EQ(detail.gdiplus_status, Gdiplus::FileNotFound);
    EXPECT_EQ(detail.system_error, 2u);  // ERROR_FILE_NOT_FOUND
#endif
}

TEST_F(LastFailure, AnUnknownFormatIsGdiplussOwn) {
    CVellumcraft page;
    const int status = vctest::load(page, vctest::fixture("README.md"));
    const failure_detail detail = last_failure();
    EXPECT_EQ(detail.status, status);
#ifdef _WIN32
    // Wine's GDI+ answers GenericError for a file it can't read, and so status_imaging_failed.
    EXPECT_NE(detail.gdiplus_status, Gdiplus::Ok);
#else
    EXPECT_EQ(status, status_unsupported_format);
    EXPECT_EQ(detail.gdiplus_status, Gdiplus::UnknownImageFormat);
    EXPECT_EQ(detail.system_error, 0u);
#endif
}

TEST_F(LastFailure, ARefusedArgumentHasNoCauseBehindItAndSuccessKeepsTheRecord) {
    CVellumcraft page;
    ASSERT_EQ(vctest::load(page, vctest::fixture("no_such_file.png")), status_imaging_failed);
    UINT position = 0;
    ASSERT_EQ(page.display_scroll_image(2, 0, position, 10), status_bad_scroll_bar);
    failure_detail detail = last_failure();
    EXPECT_EQ(detail.status, status_bad_scroll_bar);
    EXPECT_EQ(detail.gdiplus_status, Gdiplus::Ok);
    EXPECT_EQ(detail.system_error, 0u);

    ASSERT_EQ(page.display_scroll_image(0, 1, position, 10), status_ok);
    EXPECT_EQ(last_failure().status, status_bad_scroll_bar);
    EXPECT_EQ(page.IP_contrast_invert(), status_no_image);
    EXPECT_EQ(last_failure().status, status_no_image);
}

TEST_F(LastFailure, EditsMemoryOptionSavesAndDocumentsRecordTheirFailures) {
    CVellumcraft empty, page;
    ASSERT_EQ(vctest::load(page, vctest::fixture("png_grey.png")), status_ok);
    const char garbage[] = "not an image";
    CMemoryFile memory;
    save_options refused;
    refused.quality = 50;  // a quality is for JPEG only
    const std::string missing_folder = vctest::fixture("no_such_folder/out.png");
    CDocumentWriter document;
    CPdfDocument pdf;
    vctest::ScratchFolder scratch;
    struct Row {
        const char* call;
        std::function<int()> fails;
    };
    const Row rows[] = {
        {"load_memory", [&] { return empty.load_memory(garbage, sizeof garbage); }},
        {"load_memory_page", [&] { return empty.load_memory_page(garbage, sizeof garbage, 0); }},
        {"flip_horizontal", [&] { return empty.flip_horizontal(); }},
        {"flip_vertical", [&] { return empty.flip_vertical(); }},
        {"crop",
         [&] {
             return page.crop(RECT{0, 0, 100000, 1});
         }},
        {"scale_to", [&] { return page.scale_to(0, 10); }},
        {"fit_within", [&] { return empty.fit_within(10, 10); }},
        {"save_file with options",
         [&] {
             return page.save_file(missing_folder.c_str(), static_cast<UINT>(missing_folder.size()),
                                   CVellumcraft::save_mode_png, save_options{});
         }},
        {"save_memory", [&] { return page.save_memory(memory, CVellumcraft::save_mode_png, refused); }},
        {"page_add unbegun", [&] { return document.page_add(page); }},
        {"document_end unbegun", [&] { return document.document_end(); }},
        {"pages_add_from_file of a missing file",
         [&] {
             const std::string tiff = vctest::fixture("no_such_file.tif"), out = scratch.path("doc.tif");
             const int begun = document.document_begin(out.c_str(), static_cast<UINT>(out.size()));
             return begun != status_ok ? status_ok
                                       : document.pages_add_from_file(tiff.c_str(), static_cast<UINT>(tiff.size()));
         }},
        {"a PDF begun in a missing folder",
         [&] {
             return document.document_begin(missing_folder.c_str(), static_cast<UINT>(missing_folder.size()),
                                            pdf_settings{});
         }},
        {"CPdfDocument begun in a missing folder",
         [&] { return pdf.begin(missing_folder.c_str(), static_cast<UINT>(missing_folder.size()), pdf_settings{}); }},
        {"CPdfDocument page unbegun", [&] { return pdf.add_page(page); }},
        {"CPdfDocument finish unbegun", [&] { return pdf.finish(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        UINT position = 0;
        ASSERT_EQ(empty.display_scroll_image(7, 0, position, 0), status_bad_scroll_bar);
        const int status = row.fails();
        ASSERT_NE(status, status_ok);
        ASSERT_NE(status, status_bad_scroll_bar);
        EXPECT_EQ(last_failure().status, status);
    }
    // What lay behind the failed save is kept with it.
    const int saved = page.save_file(missing_folder.c_str(), static_cast<UINT>(missing_folder.size()),
                                     CVellumcraft::save_mode_png, save_options{});
    EXPECT_EQ(last_failure().status, saved);
    EXPECT_NE(last_failure().system_error, 0u);
}

TEST_F(LastFailure, EachThreadKeepsItsOwn) {
    CVellumcraft page;
    ASSERT_EQ(page.IP_contrast_invert(), status_no_image);
    failure_detail elsewhere;
    std::thread other([&] {
        elsewhere = last_failure();
        CVellumcraft theirs;
        UINT position = 0;
        theirs.display_scroll_image(7, 0, position, 0);
    });
    other.join();
    EXPECT_EQ(elsewhere.status, status_ok);
    EXPECT_EQ(last_failure().status, status_no_image);
}

#ifndef _WIN32
// On Windows, GDI+ work with no CGdiPlusInit alive is outside the contract; the stand-in says why it fails.
TEST(LastFailureWithoutGdiplus, ALoadWithNoCGdiPlusInitAliveSaysGdiplusIsNotInitialized) {
    CVellumcraft page;
    ASSERT_EQ(vctest::load(page, vctest::fixture("png_grey.png")), status_imaging_failed);
    const failure_detail detail = last_failure();
    EXPECT_EQ(detail.status, status_imaging_failed);
    EXPECT_EQ(detail.gdiplus_status, Gdiplus::GdiplusNotInitialized);
    EXPECT_EQ(detail.system_error, 0u);
}
#endif

}  // namespace
