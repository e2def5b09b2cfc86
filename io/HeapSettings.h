#pragma once
// Process-wide settings of the C library's heap, made once at start-up.

#include <cstddef>

// How much free memory at the top of the heap is kept for reuse instead of
// being handed back to the kernel.
constexpr std::size_t kKeptFreeHeap = std::size_t(256) << 20;

// Keeps up to kKeptFreeHeap of freed memory in the heap: the OpenGL driver
// allocates and frees its per-frame memory every frame, and handing it back
// each time costs page faults on every frame (about a quarter of a steady
// frame of a large mesh). False when the C library refused the setting.
bool keepFreedHeapForReuse();
