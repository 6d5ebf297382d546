// The library's status codes as names and plain sentences, for the hosts' messages.
#pragma once

namespace vctool {

const char* status_name(int status);
const char* status_sentence(int status);

}  // namespace vctool
