// The PNG unfilters' forms, one set a level of the instruction-set chain.
#include "png_unfilter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "png_unfilter_scalar.h"
#if defined(__SSE2__)
#include "png_unfilter_sse2.h"
#endif

namespace vcplatform::codecs::png_unfilter {

// The order must follow the fields of Forms: up, average and paeth share one signature, as do sub
// and widen, so a swapped pair would still compile and decode wrongly.
constexpr Forms portable_forms{portable::unfilter_sub, portable::unfilter_up, portable::unfilter_average,
                               portable::unfilter_paeth, portable::widen_row};
#if defined(__SSE2__)
constexpr Forms sse2_forms{sse2::unfilter_sub, sse2::unfilter_up, sse2::unfilter_average, sse2::unfilter_paeth,
                           sse2::widen_row};
// The last level has no wider form of its own, so it repeats the SSE2 set.
const FormChain<Forms> unfilter_forms{portable_forms, sse2_forms, sse2_forms};
#else
// Without SSE2 at compile time the sse2 names do not exist, so each level gets the portable set.
const FormChain<Forms> unfilter_forms{portable_forms, portable_forms, portable_forms};
#endif

}  // namespace vcplatform::codecs::png_unfilter
