// Whether the process can still have a big block's worth of memory. Linux grants far more than it can back
// (overcommit): a picture claimed beyond the machine's memory, or a memory cgroup's limit, is granted at once
// and the process is killed later, when its pixels are touched. Big blocks are weighed here first, so that such
// a picture is refused with a status instead.
#pragma once

#include <cstddef>

namespace vcplatform {

// Below this a block is granted without a look: it can't take the machine, and looking costs a few reads of
// /proc and /sys.
constexpr std::size_t weighed_block_bytes = std::size_t(64) << 20;

// Whether `bytes` more can be had: the big blocks the process holds (which may not be touched yet) and this
// one together fit in what it has resident plus what the system, and every memory cgroup the process is in,
// can still give. Counts the block as held when it answers true.
bool claim_block(std::size_t bytes);
// Counts a block as held without weighing it: one that is resident already.
void hold_block(std::size_t bytes);
// A block of `bytes` counted by claim_block or hold_block goes back.
void unclaim_block(std::size_t bytes);
// The bytes of the big blocks held now.
std::size_t held_block_bytes();

}  // namespace vcplatform
