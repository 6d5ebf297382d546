// Flips, crops and scales split over the stand-in's worker pool give the same bytes at one thread and at many.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <functional>
#include <string>
#include <vector>

#include "../acquire/acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace seam = vcplatform::seam;

// Runs each edit twice on the same picture, with one pool thread and then with eight, and compares
// the resulting rows byte for byte. Neighbouring pixels differ, so a strip of rows written to the
// wrong place shows up. Both runs import the same DIB afresh, so neither sees the other's result.
unsigned busy(LONG x, LONG y) {
    return (static_cast<unsigned>(x) * 37u & 0xff) << 16 | (static_cast<unsigned>(y) * 59u & 0xff) << 8 |
           (static_cast<unsigned>(x * y + 11) & 0xff);
}

class PageEditsSeam : public GdiplusTest {
protected:
    // The thread count outlives a test, so it is reset here even when an assertion ends the test
    // early.
    void TearDown() override { seam::set_pool_threads(0); }
};

TEST_F(PageEditsSeam, EveryEditGivesTheSameBytesAtOneThreadAndAtEight) {
    struct Case {
        const char* name;
        std::function<int(CVellumcraft&)> edit;
    } cases[] = {
        {"flip", [](CVellumcraft& i) { return i.flip_horizontal(); }},
        {"crop",
         [](CVellumcraft& i) {
             // Both corners belong to the crop, so this keeps 1201 x 797 pixels of the 1283 x 911
             // page.
             return i.crop({3, 5, 1203, 801});
         }},
        {"shrink", [](CVellumcraft& i) { return i.scale_to(301, 203); }},
        {"enlarge", [](CVellumcraft& i) { return i.scale_to(1700, 1100); }},
        {"fit", [](CVellumcraft& i) { return i.fit_within(500, 500); }},
    };
    HostBlock dib(make_pattern_dib(1283, 911, busy));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> rows[2];
        for (int run = 0; run < 2; ++run) {
            seam::set_pool_threads(run == 0 ? 1 : 8);
            CVellumcraft image;
            ASSERT_EQ(image.image_import_DIB(dib.get()), vc::status_ok);
            ASSERT_EQ(c.edit(image), vc::status_ok);
            rows[run] = page_rows(image);
        }
        EXPECT_TRUE(rows[0] == rows[1]);
    }
}

}  // namespace
