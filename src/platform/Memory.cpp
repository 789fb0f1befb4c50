/*
 * Calls malloc_trim where __GLIBC__ is defined at this point; otherwise giveBack() is empty.
 */
#include "Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void Memory::giveBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
