// Reading a mesh larger than the memory the process may have: the read
// stops with a message and frees what it made, and the process goes on (a
// child under an address-space limit).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "io/FileOpening.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The sanitizers' shadow memory needs far more address space than any limit
// here leaves (the tests are built with GCC, which names it so).
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

enum class Format { m, obj, ply };

// An n x n grid of vertices and its triangles.
void writeGrid(const std::string& name, int n, Format format) {
  std::string text;
  char line[96];
  if (format == Format::ply)
    text = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(n * n) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(2 * (n - 1) * (n - 1)) + "\nproperty list uchar int vertex_indices\nend_header\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if (format == Format::m)
        std::snprintf(line, sizeof line, "Vertex %d %d %d 0\n", j * n + i + 1, i, j);
      else
        std::snprintf(line, sizeof line, format == Format::obj ? "v %d %d 0\n" : "%d %d 0\n", i, j);
      text += line;
    }
  int face = 1;
  const int base = format == Format::ply ? 0 : 1;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const int a = j * n + i + base;
      const int b = a + 1, c = a + n + 1, d = a + n;
      if (format == Format::m)
        std::snprintf(line, sizeof line, "Face %d %d %d %d\nFace %d %d %d %d\n", face, a, b, c, face + 1, a, c, d);
      else if (format == Format::obj)
        std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, c, a, c, d);
      else
        std::snprintf(line, sizeof line, "3 %d %d %d\n3 %d %d %d\n", a, b, c, a, c, d);
      face += 2;
      text += line;
    }
  std::ofstream(name, std::ios::binary) << text;
}

// The address space the process uses now, in bytes.
long addressSpaceInUse() {
  long pages = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * sysconf(_SC_PAGESIZE);
}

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
  if (kSanitized) GTEST_SKIP() << "an address-space limit does not fit the sanitizers";
  writeFile("small.m", "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 1 1 2 3\n");
  // The import helper of the PLY file fits; the mesh built from what it hands
  // back does not.
  const struct Case {
    const char* name;
    Format format;
  } cases[] = {{"grid.m", Format::m}, {"grid.obj", Format::obj}, {"grid.ply", Format::ply}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeGrid(c.name, 700, c.format);  // 490 000 vertices, 970 000 triangles
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(channel[0]);
      const rlim_t limit = rlim_t(addressSpaceInUse()) + (rlim_t(120) << 20);
      rlimit space{limit, limit};
      if (setrlimit(RLIMIT_AS, &space) != 0) _exit(10);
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
