// The C interface's statuses' text and the last failure's detail.
#include "c_call.h"

const char* VELLUMCRAFT_CALL vellumcraft_status_name(int status) { return Vellumcrafting::status_name(status); }

const char* VELLUMCRAFT_CALL vellumcraft_status_text(int status) { return Vellumcrafting::status_text(status); }

const char* VELLUMCRAFT_CALL vellumcraft_gdiplus_status_name(int32_t gdiplus_status) {
    // Only GDI+'s own numbers become its enumeration; any other would lie outside the enumeration's range.
    if (gdiplus_status < Gdiplus::Ok || gdiplus_status > Gdiplus::ProfileNotFound) return "Unknown";
    return Vellumcrafting::gdiplus_status_name(static_cast<Gdiplus::Status>(gdiplus_status));
}

void VELLUMCRAFT_CALL vellumcraft_last_failure_get(vellumcraft_failure* failure) {
    if (failure == nullptr) return;
    Vellumcrafting::failure_detail detail;
    Vellumcrafting::last_failure_get(detail);
    failure->status = detail.status;
    failure->gdiplus_status = static_cast<int32_t>(detail.gdiplus_status);
    failure->system_error = detail.system_error;
}
