/*
 * Settles the SIMD level as the lower of the processor's level and the environment's cap. The
 * detected and the chosen level sit in function-local statics, so changing the variable after the
 * first call to instruction_set has no effect.
 */
#include "instruction_set.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "vcplatform/instruction_set.h"

namespace vcplatform {
namespace {

InstructionSet detect() {
#if defined(__SSE2__)
    return __builtin_cpu_supports("avx2") ? InstructionSet::avx2 : InstructionSet::sse2;
#else
    return InstructionSet::portable;
#endif
}

// The cap the environment sets; none (the highest) when it names no level.
InstructionSet environment_cap() {
    const char* asked = std::getenv("VCPLATFORM_SIMD");
    if (asked) {
        // The match is exact and case-sensitive: "AVX2" or an empty value names no level and so
        // caps nothing.
        for (const InstructionSet level : {InstructionSet::portable, InstructionSet::sse2, InstructionSet::avx2})
            if (std::strcmp(asked, instruction_set_name(level)) == 0) return level;
    }
    return InstructionSet::avx2;
}

}  // namespace

InstructionSet processor_instruction_set() {
    static const InstructionSet detected = detect();
    return detected;
}

InstructionSet instruction_set() {
    static const InstructionSet chosen = [] {
        const InstructionSet cap = environment_cap(), processor = processor_instruction_set();
        // Relies on the enumerators being declared from lowest to highest: a cap of avx2 on an
        // sse2 processor still gives sse2.
        return cap < processor ? cap : processor;
    }();
    return chosen;
}

const char* instruction_set_name(InstructionSet level) {
    switch (level) {
        case InstructionSet::avx2:
            return "avx2";
        case InstructionSet::sse2:
            return "sse2";
        default:
            return "portable";
    }
}

}  // namespace vcplatform

const char* WINAPI vcplatform_instruction_set() {
    return vcplatform::instruction_set_name(vcplatform::instruction_set());
}
