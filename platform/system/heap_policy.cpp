#include "platform/system/heap_policy.h"

#include <malloc.h>

namespace {
// glibc's own starting value.
constexpr int kMapOnItsOwnFrom = 128 * 1024;
} // namespace

void ReturnLargeBlocksToTheSystem()
{
    // glibc raises the size from which a block is mapped on its own to the
    // largest such block freed so far (up to 32 MB). From then on window
    // frames, decoded pictures and the job's buffers of that size come from
    // the heaps, and once freed they stay resident there, most of all in the
    // arenas of the job's threads: the idle program grew by megabytes with
    // every job. A fixed threshold turns the raising off.
    mallopt(M_MMAP_THRESHOLD, kMapOnItsOwnFrom);
}
