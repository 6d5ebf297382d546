// The one chain of SIMD instruction sets for the stand-in's kernels that have forms for several: portable,
// SSE2, AVX2. The level is decided once a process, from what the processor has among the forms this build
// compiled, capped by VCPLATFORM_SIMD (portable, sse2 or avx2; never raised above what the processor has).
// Every family of kernels gets its form through here, so the one switch lowers them all.
#pragma once

namespace vcplatform {

enum class InstructionSet { portable, sse2, avx2 };

// The level the kernels run at in this process.
InstructionSet instruction_set();
// The highest level the processor and this build give, whatever the cap.
InstructionSet processor_instruction_set();
// "portable", "sse2" or "avx2".
const char* instruction_set_name(InstructionSet level);

// The form of a family for a level: the AVX2 one at AVX2, the SSE2 one at SSE2, else the portable one. A
// family without a form for a level passes the form of the level below in its place.
template <class Forms>
const Forms& form_at(InstructionSet level, const Forms& portable, const Forms& sse2, const Forms& avx2) {
    switch (level) {
        case InstructionSet::avx2:
            return avx2;
        case InstructionSet::sse2:
            return sse2;
        default:
            return portable;
    }
}

// The form of a family for this process's level.
template <class Forms>
const Forms& chosen_form(const Forms& portable, const Forms& sse2, const Forms& avx2) {
    return form_at(instruction_set(), portable, sse2, avx2);
}

}  // namespace vcplatform
