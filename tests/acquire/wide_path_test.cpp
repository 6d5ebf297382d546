// Paths in UTF-16: a name in any language loads and saves, the counted units are all that is read, and the
// refusals are the narrow forms'.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace fs = std::filesystem;

using WideText = std::basic_string<WCHAR>;

WideText wide_of(const fs::path& path) {
    const std::u16string units = path.u16string();
    return WideText(units.begin(), units.end());
}

// `count` UTF-16 units, NULs included, in the platform's WCHAR.
WideText wide_units(const char16_t* units, std::size_t count) { return WideText(units, units + count); }

// Letters of three scripts and one beyond the Basic Multilingual Plane: outside every ANSI code page.
const char16_t foreign_name[] = u"\u9875\u9762 \u0434\u043e\u043a \u00fc \U0001F4C4";

class WidePaths : public GdiplusTest {
protected:
    ScratchFolder scratch;
    fs::path folder() const { return fs::u8path(scratch.root()); }
};

TEST_F(WidePaths, ANameInAnyLanguageLoadsItsPages) {
    const fs::path path = folder() / (std::u16string(foreign_name) + u".tif");
    fs::copy_file(fs::u8path(fixture("tiff_3pages_strips.tif")), path);
    const WideText name = wide_of(path);
    CVellumcraft image, reference;
    for (UINT page : {0u, 2u}) {
        SCOPED_TRACE(page);
        ASSERT_EQ(image.load_file_page(name.c_str(), static_cast<UINT>(name.size()), page), vc::status_ok);
        const std::string narrow = fixture("tiff_3pages_strips.tif");
        ASSERT_EQ(reference.load_file_page(narrow.c_str(), static_cast<UINT>(narrow.size()), page), vc::status_ok);
        EXPECT_TRUE(page_rows(image) == page_rows(reference));
        EXPECT_EQ(facts_of(image).pages, 3u);
    }
    // The length may count the terminating NUL, and units after the count are not read.
    ASSERT_EQ(image.load_file(name.c_str(), static_cast<UINT>(name.size() + 1)), vc::status_ok);
    const WideText longer = name + WideText(4, WCHAR('x'));
    ASSERT_EQ(image.load_file(longer.c_str(), static_cast<UINT>(name.size())), vc::status_ok);
    EXPECT_TRUE(image.image_is_valid());
}

TEST_F(WidePaths, ANameInAnyLanguageIsSavedToWithAndWithoutOptions) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("png_rgb_300x150dpi.png")), vc::status_ok);
    const fs::path plain = folder() / (std::u16string(foreign_name) + u".png");
    const fs::path with_options = folder() / (std::u16string(foreign_name) + u".jpg");
    const WideText plain_name = wide_of(plain), options_name = wide_of(with_options);
    EXPECT_EQ(image.save_file(plain_name.c_str(), static_cast<UINT>(plain_name.size()), CVellumcraft::save_mode_png),
              vc::status_ok);
    vc::save_options options;
    options.quality = 40;
    EXPECT_EQ(image.save_file(options_name.c_str(), static_cast<UINT>(options_name.size()),
                              CVellumcraft::save_mode_jpeg, options),
              vc::status_ok);
    EXPECT_TRUE(fs::is_regular_file(plain));
    EXPECT_TRUE(fs::is_regular_file(with_options));
    CVellumcraft again;
    ASSERT_EQ(again.load_file(plain_name.c_str(), static_cast<UINT>(plain_name.size())), vc::status_ok);
    EXPECT_TRUE(page_rows(again) == page_rows(image));
}

TEST_F(WidePaths, AnEmptyNullOrNulCutPathIsRefusedBeforeAnythingChanges) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
    const HGLOBAL block = block_of(image);
    const WideText name = wide_of(folder() / "page.png");
    const WCHAR* none = nullptr;
    EXPECT_EQ(image.load_file(name.c_str(), 0), vc::status_path_conversion_failed);
    EXPECT_EQ(image.load_file(none, 4), vc::status_path_conversion_failed);
    EXPECT_EQ(image.load_file_page(name.c_str(), 0, 0), vc::status_path_conversion_failed);
    EXPECT_EQ(image.save_file(name.c_str(), 0, CVellumcraft::save_mode_png), vc::status_path_conversion_failed);
    EXPECT_EQ(image.save_file(name.c_str(), 0, static_cast<CVellumcraft::save_mode>(9)),
              vc::status_path_conversion_failed);
    EXPECT_EQ(image.save_file(name.c_str(), 0, CVellumcraft::save_mode_png, vc::save_options{}),
              vc::status_path_conversion_failed);
    // A NUL inside the counted units would name another file than the one given; ones that end it are fine.
    const WideText bmp = wide_of(fs::u8path(fixture("bmp_24bpp_300x150dpi.bmp")));
    const WideText inside = bmp + wide_units(u"\0.missing", 9);
    EXPECT_EQ(image.load_file(inside.c_str(), static_cast<UINT>(inside.size())), vc::status_path_conversion_failed);
    EXPECT_EQ(image.load_file_page(inside.c_str(), static_cast<UINT>(inside.size()), 0),
              vc::status_path_conversion_failed);
    const WideText saved_inside = name + wide_units(u"\0.png", 5);
    EXPECT_EQ(
        image.save_file(saved_inside.c_str(), static_cast<UINT>(saved_inside.size()), CVellumcraft::save_mode_png),
        vc::status_path_conversion_failed);
    EXPECT_EQ(block_of(image), block);
    EXPECT_FALSE(fs::exists(folder() / "page.png"));
    const WideText ended = bmp + wide_units(u"\0\0", 2);
    CVellumcraft other;
    EXPECT_EQ(other.load_file(ended.c_str(), static_cast<UINT>(ended.size())), vc::status_ok);
    // A name that converts goes on to the checks that follow, in their order.
    EXPECT_EQ(image.save_file(name.c_str(), static_cast<UINT>(name.size()), static_cast<CVellumcraft::save_mode>(9)),
              vc::status_unsupported_save_mode);
    // A missing file lets the page go, as the narrow form does.
    const WideText missing = wide_of(folder() / "missing.png");
    EXPECT_EQ(image.load_file(missing.c_str(), static_cast<UINT>(missing.size())), vc::status_imaging_failed);
    EXPECT_FALSE(image.image_is_valid());
}

}  // namespace
