#include "platform/core/LargeBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qrn {

void GiveLargeBlocksPagesOfTheirOwn()
{
#if defined(__GLIBC__)
    // A fixed threshold: the library no longer raises it after a free.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
#endif
}

} // namespace qrn
