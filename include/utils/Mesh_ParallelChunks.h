#pragma once
// Splits a count of items into consecutive chunks and runs a function on
// each chunk in its own thread, for work on disjoint parts of a large mesh
// (its normals, the drawing's buffers). Chunk i covers [begin, end) and
// comes before chunk i + 1, so results gathered per chunk keep the items'
// order.

#include <cstddef>
#include <functional>

// The threads worth starting: one per hardware thread, up to a few, since
// the work is bound by memory traffic.
std::size_t fillingThreads();

// How many chunks count items make with at least minPerChunk items each,
// mostChunks at most (at least one chunk).
std::size_t chunksFor(std::size_t count, std::size_t minPerChunk, std::size_t mostChunks);

// Calls work(chunk, begin, end) for each of the chunks of count items, the
// first chunk on this thread and the others on threads of their own, and
// returns when all are done.
void runChunks(std::size_t count, std::size_t chunks,
               const std::function<void(std::size_t chunk, std::size_t begin, std::size_t end)>& work);
