// The statuses' text, and the per-thread record of what lay behind the last failure.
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
