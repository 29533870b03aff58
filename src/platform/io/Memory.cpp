#include "Memory.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void Memory::returnBigBlocks()
{
#if defined(__GLIBC__)
    // Fixed, so that glibc no longer moves it; blocks from 1 MB up (a 512 x 512 picture).
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void Memory::returnFreed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
