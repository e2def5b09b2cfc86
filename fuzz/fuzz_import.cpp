// The exchange-format import, all of it that runs in the calling process: the
// first byte picks the file's extension (PLY, STL or OFF), the rest is the
// file. Every file goes through the pre-checks that guard the import library,
// then through the own readers and the building of the mesh. The library
// itself (PLY triangle strips) runs in its helper process and is not fuzzed
// here. What is
// checked is that a bad file ends in a message or in a sound mesh.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "io/ImportPreChecks.h"
#include "io/MeshImport.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_import: %s\n", what);
  std::abort();
}

}  // namespace

// The library leaks the mesh it was building when its PLY reader gives up
// inside a body (a value that does not parse, a binary body shorter than its
// header says); nothing outside it can free that. Its frames carry no names,
// so its leaks are told apart by the module, and the stacks of allocations are
// taken the slow way: the library keeps no frame pointers, and a stack cut off
// at its first frame would not show it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const names[] = {"in.ply", "in.stl", "in.off"};
  const std::string path = writeScratchFile(names[data[0] % 3], data + 1, size - 1);
  std::string refusal;
  const bool importable = checkImportable(path.c_str(), refusal);
  check(importable || !refusal.empty(), "a file refused without a reason");
  // PLY triangle strips go on to the library's helper.
  if (data[0] % 3 == 0 && std::string(reinterpret_cast<const char*>(data), size).find("tristrips") != std::string::npos)
    return 0;
  ViewerMesh mesh;
  double lastFraction = 0;
  bool toldEnd = false;
  MeshImportReport report = importMesh(path.c_str(), mesh, [&](double fraction) {
    check(fraction >= lastFraction && fraction <= 1, "progress went back or beyond 1");
    lastFraction = fraction;
    toldEnd = fraction == 1;
  });
  if (!report.read) {
    check(!report.error.empty(), "nothing read and no reason given");
    check(mesh.numVertices() == 0 && mesh.numFaces() == 0, "nothing read but the mesh is not empty");
    return 0;
  }
  check(report.refusedFaces >= report.unreadFaces && report.unreadFaces >= 0, "refused faces miscounted");
  check(toldEnd, "progress not told the end");
  check(mesh.numFaces() == 0 || mesh.numVertices() >= 3, "faces on fewer than three vertices");
  check(mesh.validate(), "the imported mesh does not validate");
  return 0;
}
