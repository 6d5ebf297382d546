// The host's say in the worker pool's size (vcplatform/worker_threads.h).
#include "vcplatform/worker_threads.h"

#include "worker_pool.h"

extern "C" {

BOOL WINAPI vcplatform_set_worker_threads(UINT threads) {
    if (threads > VCPLATFORM_MOST_WORKER_THREADS) return FALSE;
    vcplatform::set_host_threads(threads);
    return TRUE;
}

UINT WINAPI vcplatform_worker_threads(void) { return static_cast<UINT>(vcplatform::pool_threads()); }

}  // extern "C"
