/*
 * Checks how get_save_mode turns a file extension into a save mode and a status. Each
 * ExtensionCase in the list at the end runs the one parameterised test once, on a fresh object
 * without an image. A case stores only the expected mode; the test derives the expected status
 * from it, with save_mode_none standing for a refusal. A null extension has a test of its own.
 */
#include <gtest/gtest.h>

#include "Vellumcraft.h"
#include "output/output_text.h"

namespace {

using Vellumcrafting::CVellumcraft;

// To add an extension, add one case to the list below. save_mode_none as the mode means that the
// extension must be refused.
struct ExtensionCase {
    const WCHAR* extension;
    CVellumcraft::save_mode mode;
};

// GoogleTest would otherwise print the case's raw bytes, padding and all, which are not initialised.
void PrintTo(const ExtensionCase& c, std::ostream* out) { *out << "save_mode " << static_cast<int>(c.mode); }

class SaveMode : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(SaveMode, TheTableMapsEachExtensionAndRefusesEverythingElse) {
    const CVellumcraft image;  // no image and no GDI+ needed
    // Starts at 77 and not at save_mode_none, so a refusal that left the output unwritten would be
    // noticed.
    CVellumcraft::save_mode mode = static_cast<CVellumcraft::save_mode>(77);
    const int status = image.get_save_mode(GetParam().extension, mode);
    EXPECT_EQ(mode, GetParam().mode);
    // Mode and status must agree: a refusal both clears the mode and reports
    // status_unsupported_save_mode.
    EXPECT_EQ(status, GetParam().mode == CVellumcraft::save_mode_none ? Vellumcrafting::status_unsupported_save_mode
                                                                      : Vellumcrafting::status_ok);
}

// GoogleTest numbers the cases by position, here 0 to 9 for the hits and 10 to 18 for the misses,
// so a case put in the middle renumbers those after it. The pointers refer to string literals and
// stay valid for the whole run.
INSTANTIATE_TEST_SUITE_P(Extensions, SaveMode,
                         ::testing::Values(ExtensionCase{VELLUMCRAFT_WIDE("BMP"), CVellumcraft::save_mode_bmp},
                                           ExtensionCase{VELLUMCRAFT_WIDE("DIB"), CVellumcraft::save_mode_bmp},
                                           ExtensionCase{VELLUMCRAFT_WIDE("RLE"), CVellumcraft::save_mode_bmp},
                                           ExtensionCase{VELLUMCRAFT_WIDE("JPG"), CVellumcraft::save_mode_jpeg},
                                           ExtensionCase{VELLUMCRAFT_WIDE("JPEG"), CVellumcraft::save_mode_jpeg},
                                           ExtensionCase{VELLUMCRAFT_WIDE("JPE"), CVellumcraft::save_mode_jpeg},
                                           ExtensionCase{VELLUMCRAFT_WIDE("JFIF"), CVellumcraft::save_mode_jpeg},
                                           ExtensionCase{VELLUMCRAFT_WIDE("TIF"), CVellumcraft::save_mode_tiff},
                                           ExtensionCase{VELLUMCRAFT_WIDE("TIFF"), CVellumcraft::save_mode_tiff},
                                           ExtensionCase{VELLUMCRAFT_WIDE("PNG"), CVellumcraft::save_mode_png},
                                           // Misses: lower case, a leading dot, a trailing blank, a prefix, a longer
                                           // word, formats outside the table, and the empty string.
                                           ExtensionCase{VELLUMCRAFT_WIDE("bmp"), CVellumcraft::save_mode_none},
                                           ExtensionCase{VELLUMCRAFT_WIDE("Png"), CVellumcraft::save_mode_none},
                                           ExtensionCase{VELLUMCRAFT_WIDE(".BMP"), CVellumcraft::save_mode_none},
                                           ExtensionCase{VELLUMCRAFT_WIDE("BMP "), CVellumcraft::save_mode_none},
                                           ExtensionCase{VELLUMCRAFT_WIDE("TI"), CVellumcraft::save_mode_none},
                                           ExtensionCase{VELLUMCRAFT_WIDE("TIFFX"), CVellumcraft::save_mode_none},
                                           ExtensionCase{VELLUMCRAFT_WIDE("GIF"), CVellumcraft::save_mode_none},
                                           ExtensionCase{VELLUMCRAFT_WIDE("WEBP"), CVellumcraft::save_mode_none},
                                           ExtensionCase{VELLUMCRAFT_WIDE(""), CVellumcraft::save_mode_none}));

TEST(SaveModeNull, ANullExtensionIsRefused) {
    const CVellumcraft image;
    // Starts as a supported mode, so the call must actively set save_mode_none; a caller that
    // ignores the status then cannot go on with an old mode.
    CVellumcraft::save_mode mode = CVellumcraft::save_mode_png;
    EXPECT_EQ(image.get_save_mode(nullptr, mode), Vellumcrafting::status_unsupported_save_mode);
    EXPECT_EQ(mode, CVellumcraft::save_mode_none);
}

}  // namespace
