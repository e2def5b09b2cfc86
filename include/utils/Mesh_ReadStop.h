#pragma once
// Why a mesh read ends before its input does: memory ran short, or the
// program asked it to stop (its window was closed). The readers look after
// every record and stop there; the caller frees what was read and says why.
//
// Running short is noticed without a crash because a reserve of memory is
// held back during a read: the first allocation that fails frees it, is
// tried again and succeeds, and marks the read to stop at its next record.
// The reserve grows with the mesh, so that what follows the read (normals,
// walks in id order) fits once it is freed.

enum class ReadStop { none, outOfMemory, requested };

// The reason the running read should stop, or none.
ReadStop readStop();
// Asks the running read to stop at its next record (from a progress report).
void requestReadStop();

// Frees the reserve after a failed allocation and marks the read to stop;
// true when there was a reserve to free, so that the allocation may be tried
// again.
bool releaseMemoryReserve();

// Grows the reserve with the mesh being read, so that it also covers what a
// mesh of that many vertices and faces needs once read; false, marking the
// read to stop, when the memory does not allow it.
bool keepReserveFor(long elements);

// Has every mesh record store map the slab it will need first (see
// RecordStore::prepare); a guarded read calls it before its reserve.
void prepareRecordStores();

// For the time it lives: the record stores are prepared, a reserve is held, failures of operator new free it
// too, and readStop() starts at none; at its end the stop is cleared.
class GuardedRead {
 public:
  GuardedRead();
  ~GuardedRead();
  GuardedRead(const GuardedRead&) = delete;
  GuardedRead& operator=(const GuardedRead&) = delete;
};
