// The hosts' words for a failure: the library's name and sentence for the status, and what GDI+ and the
// system said behind it, as the library recorded it for the failing thread.
#pragma once

#include <string>

#include "Vellumcraft.h"

namespace vctool {

// The library's own name and sentence for a status.
inline const char* status_name(int status) { return Vellumcrafting::status_name(status); }
inline const char* status_sentence(int status) { return Vellumcrafting::status_text(status); }

// The calling thread's last failure, when it is the one that answered `status`; an empty record otherwise.
// Call it right after the failing call, on its thread.
Vellumcrafting::failure_detail failure_behind(int status);
// "GDI+ FileNotFound, system error 2" for what GDI+ and the system said; empty when neither said anything.
std::string failure_cause(const Vellumcrafting::failure_detail& detail);
// "status_name. Sentence." followed by " (cause)" when the cause is known.
std::string failure_message(int status, const Vellumcrafting::failure_detail& detail);

}  // namespace vctool
