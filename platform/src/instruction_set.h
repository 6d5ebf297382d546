// The one choice of SIMD instruction set for the kernels that have forms for several: made once, from what
// the processor has, among the forms this build compiled. Each family of kernels picks its form by it.
#pragma once

namespace vcplatform {

enum class InstructionSet { scalar, sse2, avx2 };

InstructionSet instruction_set();

// The form of a family for this machine: the AVX2 one where it runs, else the SSE2 one, else the scalar one.
template <class Forms>
const Forms& chosen_form(const Forms& scalar, const Forms& sse2, const Forms& avx2) {
    switch (instruction_set()) {
        case InstructionSet::avx2:
            return avx2;
        case InstructionSet::sse2:
            return sse2;
        default:
            return scalar;
    }
}

}  // namespace vcplatform
