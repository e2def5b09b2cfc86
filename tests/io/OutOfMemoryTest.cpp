// Reading a mesh larger than the memory the process may have: the read
// stops with a message and frees what it made, and the process goes on (a
// child under an address-space limit).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "io/FileOpening.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/GridMesh.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

bool load(const char* name, ViewerMesh& mesh, ReadResult& result) {
  std::ifstream is;
  result = ReadResult();
  result.file = name;
  return openForReading(is, name, result.reason) && loadMeshFile(is, mesh, result);
}

using OutOfMemory = TempFolder;

// Each format is read in a child whose address space ends 120 MB above what
// it uses, far less than the grid needs. The child answers 0 when the read
// failed with a reason, left the mesh empty, and a small file read after it
// worked; it must exit, not die of a signal.
TEST_F(OutOfMemory, AReadThatRunsOutStopsWithAMessageAndTheProcessGoesOn) {
  if (!kAddressSpaceLimitFits) GTEST_SKIP() << "an address-space limit does not fit the sanitizers";
  writeFile("small.m", "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 1 1 2 3\n");
  // The import helper of the PLY file fits; the mesh built from what it hands
  // back does not.
  const struct Case {
    const char* name;
    GridFormat format;
  } cases[] = {{"grid.m", GridFormat::m}, {"grid.obj", GridFormat::obj}, {"grid.ply", GridFormat::ply}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeGridMesh(c.name, 700, c.format);  // 490 000 vertices, 970 000 triangles
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(channel[0]);
      if (!limitAddressSpace(rlim_t(120) << 20)) _exit(10);
      ViewerMesh mesh;
      ReadResult result;
      if (load(c.name, mesh, result)) _exit(11);
      if (write(channel[1], result.reason.data(), result.reason.size()) < 0) _exit(12);
      if (result.usable || mesh.numVertices() || mesh.numFaces()) _exit(13);
      ViewerMesh small;
      if (!load("small.m", small, result) || small.numFaces() != 1) _exit(14);
      _exit(0);
    }
    close(channel[1]);
    std::string reason;
    char buffer[256];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) reason.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: it read, 13: the mesh kept a part, 14: the next read failed";
    EXPECT_EQ(reason.rfind("out of memory after ", 0), 0u) << reason;
  }
}

}  // namespace
