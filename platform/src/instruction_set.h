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

// The forms of one family of kernels, one a level of the chain. A family without a form of its own for a
// level holds the form of the level below in its place; a build without SSE2 holds the portable form at
// every level.
template <class Forms>
struct FormChain {
    Forms portable, sse2, avx2;

    // The form at a level.
    const Forms& at(InstructionSet level) const {
        switch (level) {
            case InstructionSet::avx2:
                return avx2;
            case InstructionSet::sse2:
                return sse2;
            default:
                return portable;
        }
    }
    // The form at this process's level.
    const Forms& chosen() const { return at(instruction_set()); }
};

}  // namespace vcplatform
