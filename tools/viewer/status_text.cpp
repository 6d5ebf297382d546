/*
 * Builds the one-line text for a failed call from its status and the detail recorded behind it,
 * which failure_behind fetches and failure_cause words.
 */
#include "status_text.h"

namespace vctool {

Vellumcrafting::failure_detail failure_behind(int status) {
    Vellumcrafting::failure_detail detail;
    Vellumcrafting::last_failure_get(detail);
    // The last recorded failure may belong to another call; a differing status gives an empty
    // detail, so that its cause is not reported for this one.
    return detail.status == status ? detail : Vellumcrafting::failure_detail{};
}

std::string failure_cause(const Vellumcrafting::failure_detail& detail) {
    std::string cause;
    if (detail.gdiplus_status != Gdiplus::Ok)
        cause = std::string("GDI+ ") + Vellumcrafting::gdiplus_status_name(detail.gdiplus_status);
    if (detail.system_error != 0)
        cause += (cause.empty() ? "" : ", ") + std::string("system error ") + std::to_string(detail.system_error);
    return cause;
}

std::string failure_message(int status, const Vellumcrafting::failure_detail& detail) {
    std::string message = std::string(status_name(status)) + ". " + status_sentence(status);
    const std::string cause = failure_cause(detail);
    if (!cause.empty()) message += " (" + cause + ")";
    return message;
}

}  // namespace vctool
