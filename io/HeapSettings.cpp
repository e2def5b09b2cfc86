/*
 * Raises glibc's trim threshold; 256 MB fits the int mallopt takes.
 */
#include "io/HeapSettings.h"

#include <malloc.h>

bool keepFreedHeapForReuse() { return mallopt(M_TRIM_THRESHOLD, int(kKeptFreeHeap)) == 1; }
