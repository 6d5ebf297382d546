// What every function of the C interface shares: the objects behind its handles, and the one way it calls a
// member, so that a null pointer from C and a C++ exception both end at the boundary.
#pragma once

#include <new>

#include "../frame/failure_record.h"
#include "Vellumcraft.h"
#include "VellumcraftC.h"

struct vellumcraft_image {
    Vellumcrafting::CVellumcraft object;
};

struct vellumcraft_gdiplus {
    Vellumcrafting::CGdiPlusInit init;
};

namespace vccinterface {

// The object behind a handle, const where the handle is.
inline Vellumcrafting::CVellumcraft& object_of(vellumcraft_image& image) { return image.object; }
inline const Vellumcrafting::CVellumcraft& object_of(const vellumcraft_image& image) { return image.object; }

// Calls a member that answers a status. A null handle or result place answers status_null_pointer and calls
// nothing; an exception, which no member is meant to throw, answers the status closest to its kind.
template <typename Image, typename Call, typename... Places>
int status_call(Image* image, Call&& call, const Places*... places) noexcept {
    if (image == nullptr || ((places == nullptr) || ...))
        return Vellumcrafting::failure::settle(Vellumcrafting::status_null_pointer);
    try {
        return call(object_of(*image));
    } catch (const std::bad_alloc&) {
        return Vellumcrafting::failure::settle(Vellumcrafting::status_out_of_memory);
    } catch (...) {
        return Vellumcrafting::failure::settle(Vellumcrafting::status_imaging_failed);
    }
}

// Calls a member that answers nothing; with a null handle or result place nothing is called.
template <typename Image, typename Call, typename... Places>
void plain_call(Image* image, Call&& call, const Places*... places) noexcept {
    if (image == nullptr || ((places == nullptr) || ...)) return;
    try {
        call(object_of(*image));
    } catch (...) {
        // Nothing to report through a function that answers nothing; the C caller must not see it.
    }
}

}  // namespace vccinterface
