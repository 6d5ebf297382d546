// The stand-in's own call beyond the Windows names: the instruction set its kernels run at in this process.
// GDI+ on Windows has no such call, so a host calls this on Linux only. C99 reads this header too.
#pragma once

#include "win_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// "portable", "sse2" or "avx2": the highest the processor has, or lower where the environment's
// VCPLATFORM_SIMD (one of the same names) caps it. Decided once a process; every form writes the same bytes.
VCPLATFORM_API const char* WINAPI vcplatform_instruction_set(void);

#ifdef __cplusplus
}
#endif
