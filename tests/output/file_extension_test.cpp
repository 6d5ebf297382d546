// The extension a host hands to get_save_mode: the last component's, after its last dot, upper-cased.
#include <gtest/gtest.h>

#include "Vellumcraft.h"
#include "file_extension.h"

namespace {

struct ExtensionCase {
    const char* path;
    const char16_t* extension;
};

// Both kinds of slash end a component, so the dot in folder.d doesn't count for name. A trailing
// dot gives an empty extension, and only the last of several dots matters.
const ExtensionCase extension_cases[] = {
    {"page.png", u"PNG"},
    {"out/Scan.Tif", u"TIF"},
    {"a.b.JpEg", u"JPEG"},
    {"folder.d/name", u""},
    {"folder.d\\name", u""},
    {"name", u""},
    {"name.", u""},
    {"dir\\page.bmp", u"BMP"},
    {"x.t1f_", u"T1F_"},
    {"archive.tar.gz", u"GZ"},
    {"caf\xc3\xa9.png", u"PNG"},
    {"", u""},
};

TEST(FileExtension, IsTheLastComponentsAfterItsLastDotInUpperCase) {
    for (const ExtensionCase& c : extension_cases) {
        const std::basic_string<WCHAR> got = vchost::upper_extension(c.path);
        // Both sides become UTF-16 strings, copied unit by unit, so the comparison doesn't depend
        // on WCHAR being the same type as char16_t.
        const std::u16string expected(c.extension);
        EXPECT_EQ(std::u16string(got.begin(), got.end()), expected) << c.path;
    }
}

}  // namespace
