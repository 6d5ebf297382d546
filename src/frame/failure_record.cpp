#include "failure_record.h"

namespace Vellumcrafting {
namespace {

// Plain values only, so that every thread's copy needs no constructor or destructor of its own.
struct Noted {
    Gdiplus::Status gdiplus_status;
    DWORD system_error;
};

thread_local Noted noted{Gdiplus::Ok, 0};
thread_local failure_detail last_failure{};

}  // namespace

namespace failure {

void note_gdiplus(Gdiplus::Status status) {
    noted.gdiplus_status = status;
    noted.system_error = GetLastError();
}

void note_system_error() { noted.system_error = GetLastError(); }

int settle(int status) {
    if (status != status_ok) {
        last_failure.status = status;
        last_failure.gdiplus_status = noted.gdiplus_status;
        last_failure.system_error = noted.system_error;
    }
    noted = Noted{Gdiplus::Ok, 0};
    return status;
}

}  // namespace failure

void last_failure_get(failure_detail& detail) { detail = last_failure; }

}  // namespace Vellumcrafting
