// What the readers may open: files and FIFOs, but no folder and no device.
#include "io/FileOpening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "TriangleDae.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

class FileOpening : public TempFolder {};

TEST_F(FileOpening, FoldersAndDevicesAreRefusedLikeMissingFiles) {
  writeFile("file.m", "Vertex 1 0 0 0\n");
  ASSERT_EQ(mkdir("folder", 0755), 0);
  ASSERT_EQ(symlink("/dev/urandom", "random.m"), 0);
  struct Case {
    const char* name;
    const char* reason;  // null: opened
  } cases[] = {
      {"file.m", nullptr},
      {"missing.m", "No such file or directory"},
      {"folder", "it is a folder"},
      {"/dev/zero", "it is a device"},
      {"random.m", "it is a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream is;
    std::string reason;
    testing::internal::CaptureStderr();
    const bool opened = openForReading(is, c.name, reason);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, c.reason == nullptr);
    EXPECT_EQ(reason, c.reason ? c.reason : "");
    EXPECT_EQ(err, c.reason ? std::string("Bad file ") + c.name + "\n" : "");
  }
}

TEST_F(FileOpening, AFifoIsReadLikeAFile) {
  ASSERT_EQ(mkfifo("pipe.m", 0644), 0);
  std::thread writer([] {
    int fd = open("pipe.m", O_WRONLY);
    if (fd < 0) return;
    const char text[] = "Vertex 1 0 0 0\n";
    if (write(fd, text, sizeof text - 1) < 0) {
    }
    close(fd);
  });
  std::ifstream is;
  std::string reason;
  EXPECT_TRUE(openForReading(is, "pipe.m", reason)) << reason;
  const std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  writer.join();
  EXPECT_EQ(text, "Vertex 1 0 0 0\n");
}

// The whole route of a read: the pipe opened once, then read by the mesh
// reader or, for an exchange format, copied once for the import, whose
// readers take it by name; opening it again would wait for a writer that
// has gone.
TEST_F(FileOpening, AFifoOfEitherKindOfMeshIsReadOnce) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"pipe.m", "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 1 1 2 3\n"},
      {"pipe.ply",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
       "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
      {"pipe.dae", kTriangleDae},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(mkfifo(c.name, 0644), 0);
    std::thread writer([&c] { std::ofstream(c.name, std::ios::binary) << c.text; });
    std::ifstream is;
    ReadResult result;
    result.file = c.name;
    ViewerMesh mesh;
    const bool read = openForReading(is, c.name, result.reason) && loadMeshFile(is, mesh, result);
    writer.join();
    EXPECT_TRUE(read) << result.reason;
    EXPECT_EQ(mesh.numFaces(), 1);
  }
}

// Without a writer the open gives up after a second instead of waiting for
// ever; a writer that comes late and one that has already finished are read.
TEST_F(FileOpening, AFifoWithoutAWriterIsBadAfterASecond) {
  ASSERT_EQ(mkfifo("lonely.m", 0644), 0);
  std::ifstream is;
  std::string reason;
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(openForReading(is, "lonely.m", reason));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad file lonely.m\n");
  EXPECT_EQ(reason, "no writer");
  EXPECT_LT(seconds, 2.0);

  // The writer opens after the reader and is gone before the stream reads.
  std::thread writer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int fd = open("lonely.m", O_WRONLY);
    if (fd < 0) return;
    const char text[] = "Vertex 2 1 0 0\n";
    if (write(fd, text, sizeof text - 1) < 0) {
    }
    close(fd);
  });
  std::ifstream late;
  EXPECT_TRUE(openForReading(late, "lonely.m", reason)) << reason;
  writer.join();
  const std::string text((std::istreambuf_iterator<char>(late)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "Vertex 2 1 0 0\n");
}

}  // namespace
