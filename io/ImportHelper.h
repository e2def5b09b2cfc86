#pragma once
// Running the import library in a helper process of its own (meshimport),
// started afresh with posix_spawn: no threads, GL state or descriptors of the
// caller, an address-space limit of its own, a CPU-time limit, a wall-clock
// limit kept by the caller and death with the caller.

#include <cstddef>
#include <functional>
#include <string>

#include "geometry/Rgb.h"

// What one import may take.
struct ImportLimits {
  std::size_t memoryBytes = 0;   // the helper's address space (0: no limit)
  int seconds = 10;              // CPU time of the helper and wall-clock time of the wait
  std::size_t resultBudget = 0;  // what the caller's mesh may take (0: no limit)
};

// The limits of an import of name: 2 GB plus 256 times the file's size of
// address space, 10 s plus 2 s per started 10 MB, and half the machine's
// memory for the mesh it gives. The same for a file whatever program asks.
ImportLimits importLimitsFor(const char* name);

// The helper's path: $MESHVIEW_IMPORT_HELPER when set, else meshimport beside
// the running program, else ../libexec/meshviewer/meshimport from the
// program's folder. Empty, with the places tried in error, when none is there.
std::string findImportHelper(std::string& error);

// Has the helper read name and hands back the bytes it wrote (what
// serializeGeometry makes). While it waits, waiting is called about ten times
// a second with the seconds gone. False, with the reason
// in error, when the helper cannot be started, crashes, runs out of memory,
// outlives its time limit (it is then killed) or fails otherwise.
bool runImportHelper(const char* name, const Rgb& meshColor, const ImportLimits& limits,
                     const std::function<void(double)>& waiting, std::string& out, std::string& error);

// The exit statuses of the helper besides 0.
constexpr int kHelperOutOfMemory = 3;
constexpr int kHelperWriteFailed = 4;
constexpr int kHelperCallerGone = 5;
constexpr int kHelperUsage = 2;
