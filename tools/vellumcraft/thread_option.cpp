/*
 * Takes a leading --threads N and passes the number to the platform layer's worker threads. The
 * Windows build defines the same three functions, but with empty help texts and a refusal of the
 * option, so callers need no conditions of their own.
 */
#include "thread_option.h"

#ifndef _WIN32
#include <vcplatform/worker_threads.h>

#include "number_option.h"
#endif

namespace vctool {

#ifdef _WIN32

// Empty, so that this build's help does not offer an option it refuses.
std::string thread_option_synopsis() { return {}; }
std::string thread_option_help() { return {}; }

bool take_thread_option(Arguments& arguments) {
    if (arguments.empty() || arguments[0] != "--threads") return true;
    report_usage("", "--threads is for the Linux build: GDI+ on Windows chooses its own threads");
    return false;
}

#else

namespace {
constexpr NumberOption threads_option{"--threads", "N", 1, VCPLATFORM_MOST_WORKER_THREADS};
}  // namespace

std::string thread_option_synopsis() { return "       vellumcraft --threads N COMMAND [ARGUMENT...]\n"; }

std::string thread_option_help() {
    return describe(threads_option) +
           ". Each call of the platform layer that splits its work then uses N threads, the calling one "
           "included; by default, one per core the process may use.\n";
}

bool take_thread_option(Arguments& arguments) {
    if (arguments.empty() || arguments[0] != "--threads") return true;
    std::size_t index = 0;
    long long threads = 0;
    if (!read_option("", threads_option, arguments, index, &threads)) return false;
    vcplatform_set_worker_threads(static_cast<UINT>(threads));
    // The option and its value both go, which leaves the command as the first argument. This comes
    // last, once the value has been accepted.
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    return true;
}

#endif

}  // namespace vctool
