/*
 * Asks the processor at the first call and answers from that stored result afterwards; without
 * SSE2 the answer is scalar.
 */
#include "instruction_set.h"

namespace vcplatform {
namespace {

InstructionSet detect() {
#if defined(__SSE2__)
    return __builtin_cpu_supports("avx2") ? InstructionSet::avx2 : InstructionSet::sse2;
#else
    return InstructionSet::scalar;
#endif
}

}  // namespace

InstructionSet instruction_set() {
    static const InstructionSet detected = detect();
    return detected;
}

}  // namespace vcplatform
