/*
 * Checks that CGdiPlusInit objects share one GDI+ start-up: the first starts it, later ones reuse
 * its token, and the last to go shuts it down. The tests make and destroy objects in a chosen
 * order, read an object's count and token through InitView, and compare them with the calls the
 * platform seam has recorded. The record is reset before each test, which needs GDI+ to be
 * stopped, so a test must have destroyed its objects by its end.
 */
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <memory>

#include "Vellumcraft.h"

using Vellumcrafting::CGdiPlusInit;
namespace seam = vcplatform::seam;

namespace {

// Reads the two private members in their declared order; the layout is part of the exported class.
struct InitView {
    // Takes the place of the virtual table pointer, so that the two members after it fall at their
    // real offsets.
    void* vtable;
    INT32 instance_count;
    ULONG_PTR token;
};
// This is the object itself and not a copy, so it must not be read once the object is destroyed.
// Tests that need the token later copy it first.
const InitView& view(const CGdiPlusInit& object) { return *reinterpret_cast<const InitView*>(&object); }

class GdiplusInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(seam::startup_record().running, 0) << "a test left GDI+ running";
        seam::reset_startup_record();
    }
};

TEST_F(GdiplusInitTest, FirstObjectStartsOnceAndSecondSharesItsToken) {
    auto first = std::make_unique<CGdiPlusInit>();
    EXPECT_EQ(seam::startup_record().startup_calls, 1);
    EXPECT_EQ(seam::startup_record().last_version, 1u);
    EXPECT_EQ(view(*first).instance_count, 1);
    EXPECT_NE(view(*first).token, 0u);
    EXPECT_EQ(view(*first).token, seam::startup_record().last_token_given);

    auto second = std::make_unique<CGdiPlusInit>();
    EXPECT_EQ(seam::startup_record().startup_calls, 1);
    EXPECT_EQ(view(*second).instance_count, 2);
    EXPECT_EQ(view(*second).token, view(*first).token);
    const ULONG_PTR token = view(*first).token;

    second.reset();
    EXPECT_EQ(seam::startup_record().shutdown_calls, 0);
    first.reset();
    EXPECT_EQ(seam::startup_record().shutdown_calls, 1);
    EXPECT_EQ(seam::startup_record().last_token_shut_down, token);
}

TEST_F(GdiplusInitTest, DestroyingTheFirstObjectFirstShutsDownOnceWithTheSharedToken) {
    auto first = std::make_unique<CGdiPlusInit>();
    auto second = std::make_unique<CGdiPlusInit>();
    const ULONG_PTR token = view(*first).token;
    first.reset();
    EXPECT_EQ(seam::startup_record().shutdown_calls, 0);
    // The member holds the count as it stood when this object was made, so it stays 2 although
    // only one object is left.
    EXPECT_EQ(view(*second).instance_count, 2);
    second.reset();
    EXPECT_EQ(seam::startup_record().shutdown_calls, 1);
    EXPECT_EQ(seam::startup_record().last_token_shut_down, token);
}

TEST_F(GdiplusInitTest, StartingAgainReplacesTheSharedToken) {
    ULONG_PTR first_token = 0;
    {
        CGdiPlusInit once;
        first_token = view(once).token;
    }
    CGdiPlusInit again;
    EXPECT_EQ(seam::startup_record().startup_calls, 2);
    EXPECT_NE(view(again).token, first_token);
    EXPECT_EQ(view(again).token, seam::startup_record().last_token_given);
}

TEST_F(GdiplusInitTest, FailedStartUpStillCountsTheObject) {
    seam::fail_next_startup(Gdiplus::GenericError);
    auto failed = std::make_unique<CGdiPlusInit>();
    // A start-up that answers an error still raises the count, so the second object doesn't try
    // again and the last destruction still makes one shutdown call.
    EXPECT_EQ(view(*failed).instance_count, 1);
    const ULONG_PTR carried = view(*failed).token;  // the earlier start-up's token: the failed one gave none
    auto second = std::make_unique<CGdiPlusInit>();
    EXPECT_EQ(seam::startup_record().startup_calls, 1);
    EXPECT_EQ(view(*second).token, carried);
    second.reset();
    failed.reset();
    EXPECT_EQ(seam::startup_record().shutdown_calls, 1);
    EXPECT_EQ(seam::startup_record().last_token_shut_down, carried);
}

TEST_F(GdiplusInitTest, RaisingStartUpIsContainedAndItsDestructionShutsNothingDown) {
    seam::raise_in_next_startup();
    auto faulted = std::make_unique<CGdiPlusInit>();
    // A raised exception leaves the count at 0, so the next object counts as the first and starts
    // GDI+ again.
    EXPECT_EQ(view(*faulted).instance_count, 0);
    auto working = std::make_unique<CGdiPlusInit>();
    EXPECT_EQ(seam::startup_record().startup_calls, 2);
    EXPECT_EQ(view(*working).instance_count, 1);
    // If this destruction lowered the count, it would go from 1 to 0 and stop GDI+ under the
    // working object.
    faulted.reset();
    EXPECT_EQ(seam::startup_record().shutdown_calls, 0);
    EXPECT_EQ(seam::startup_record().running, 1);
    working.reset();
    EXPECT_EQ(seam::startup_record().shutdown_calls, 1);
    EXPECT_EQ(seam::startup_record().running, 0);
}

}  // namespace
