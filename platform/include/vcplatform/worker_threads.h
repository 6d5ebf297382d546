// The stand-in's own call beyond the Windows names: how many threads its worker pool gives each call. GDI+
// on Windows keeps threads of its own and has no such call, so a host calls this on Linux only.
// C99 reads this header too.
#pragma once

#include "win_types.h"

// The most threads a host may ask for.
#define VCPLATFORM_MOST_WORKER_THREADS 256u

#ifdef __cplusplus
extern "C" {
#endif

// Sets the threads each call that splits its work may use, the calling thread included: 1 runs everything on
// the caller's thread, 0 goes back to the default (one per core the process may run on, capped by the
// environment's VCPLATFORM_THREADS). Meant for before a call or between calls; a call already under way may
// finish with either count. What a call writes is the same for any count. A count above
// VCPLATFORM_MOST_WORKER_THREADS answers FALSE and changes nothing.
VCPLATFORM_API BOOL WINAPI vcplatform_set_worker_threads(UINT threads);

// The threads each call may use now, the calling thread included.
VCPLATFORM_API UINT WINAPI vcplatform_worker_threads(void);

#ifdef __cplusplus
}
#endif
