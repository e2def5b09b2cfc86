#include "io/SafeWriter.h"

#include "SafeWriting.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::string& name) {
  std::ifstream is(name, std::ios::binary);
  std::ostringstream os;
  os << is.rdbuf();
  return os.str();
}

// A fresh folder per test, so that a temporary file left behind shows.
class SafeWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/safewriterXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    target = dir + "/scene.sc";
    std::ofstream(target) << "old scene\n";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  int filesInDir() const {
    int n = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) ++n;
    closedir(d);
    return n;
  }
  // Runs body in a child process and returns its exit status (-1 when it
  // did not exit normally).
  static int inChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string dir, target;
};

TEST_F(SafeWriterTest, ReplacesTheFileAndKeepsItsMode) {
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  std::string error;
  EXPECT_TRUE(writeText(target, "new scene\n", error)) << error;
  EXPECT_EQ(slurp(target), "new scene\n");
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(filesInDir(), 1);
}

TEST_F(SafeWriterTest, ANewFileGetsTheModeOfTheUmask) {
  mode_t old = umask(027);
  std::string error, fresh = dir + "/fresh.sc";
  EXPECT_TRUE(writeText(fresh, "x", error)) << error;
  umask(old);
  struct stat info;
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A link is followed: the file it leads to is replaced in its own folder and
// the link stays a link.
TEST_F(SafeWriterTest, WritesThroughLinksToTheirTarget) {
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
  std::string real = dir + "/sub/real.sc", link = dir + "/link.sc", link2 = dir + "/link2.sc";
  std::ofstream(real) << "old\n";
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  ASSERT_EQ(symlink("sub/real.sc", link.c_str()), 0);
  ASSERT_EQ(symlink("link.sc", link2.c_str()), 0);
  std::string error;
  EXPECT_TRUE(writeText(link2, "new\n", error)) << error;
  EXPECT_EQ(slurp(real), "new\n");
  struct stat info;
  ASSERT_EQ(lstat(link2.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(filesInDir(), 4);  // scene.sc, sub, link.sc, link2.sc
}

// The replacement is a new file: the name written gets the new text, another
// hard link keeps the old file, so a failure can never leave either half
// written.
TEST_F(SafeWriterTest, AHardLinkedFileIsReplacedUnderTheNameGiven) {
  std::string other = dir + "/other.sc";
  ASSERT_EQ(link(target.c_str(), other.c_str()), 0);
  std::string error;
  EXPECT_TRUE(writeText(target, "new scene\n", error)) << error;
  EXPECT_EQ(slurp(target), "new scene\n");
  EXPECT_EQ(slurp(other), "old scene\n");
}

// Everything that is not a regular file or a missing name is refused before
// anything is written, and is left exactly as it was.
TEST_F(SafeWriterTest, RefusesWhatIsNotARegularWritableFile) {
  std::string folder = dir + "/folder", fifo = dir + "/fifo", socketName = dir + "/socket",
              device = dir + "/null", dangling = dir + "/dangling", loop = dir + "/loop",
              readOnly = dir + "/readonly.sc", viaLink = dir + "/tofolder", missing = dir + "/no/such/file.sc";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketName.c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A device node of its own (the null device's numbers) where the test may
  // make one, so that a fault could never replace the system's.
  const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  ASSERT_EQ(symlink("nowhere.sc", dangling.c_str()), 0);
  ASSERT_EQ(symlink("loop", loop.c_str()), 0);
  ASSERT_EQ(symlink("folder", viaLink.c_str()), 0);
  std::ofstream(readOnly) << "keep\n";
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);

  struct Case {
    std::string name;
    const char* error;
  } cases[] = {
      {folder, "it is a folder"},
      {viaLink, "it is a folder"},
      {fifo, "it is a FIFO"},
      {socketName, "it is a socket"},
      {device, "it is a device"},
      {dangling, "it is a link that leads nowhere"},
      {loop, "it is a link in a loop"},
      {readOnly, "it is read-only"},
      {missing, "No such file or directory"},
  };
  const int files = filesInDir();
  for (const Case& c : cases) {
    if (c.name == device && !haveDevice) continue;
    SCOPED_TRACE(c.name);
    struct stat before {}, after {};
    lstat(c.name.c_str(), &before);
    std::string error;
    EXPECT_FALSE(writeText(c.name, "new\n", error));
    EXPECT_EQ(error, c.error);
    lstat(c.name.c_str(), &after);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(filesInDir(), files);
  }
  close(s);
  EXPECT_EQ(slurp(readOnly), "keep\n");
}

TEST_F(SafeWriterTest, TheReportingFormPrintsOneLine) {
  std::string folder = dir + "/folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(writeFileSafely(folder.c_str(), [](std::ostream& os) { return bool(os << "x"); }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write " + folder + ": it is a folder\n");
}

TEST_F(SafeWriterTest, AWriterThatFailsLeavesTheOldFileAndNoTemporary) {
  struct Case {
    const char* what;
    std::function<bool(std::ostream&)> write;
  } cases[] = {
      {"gives up", [](std::ostream& os) { return !(os << "half a scene"); }},
      {"fails its stream",
       [](std::ostream& os) {
         os << std::string(200000, 'x');
         os.setstate(std::ios::badbit);
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(writeFileSafely(target.c_str(), c.write, error));
    EXPECT_EQ(error, "the text could not be produced");
    EXPECT_EQ(slurp(target), "old scene\n");
    EXPECT_EQ(filesInDir(), 1);
  }
}

// The disk filling up part-way: a file size limit in a child process makes
// the writes fail after the first bytes. The writer's stream stays good, so
// a writer that checks it after every record is not stopped record by record,
// and the failure is seen once, at the end.
TEST_F(SafeWriterTest, AFullDiskLeavesTheOldFile) {
  int status = inChild([this] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    int failedChecks = 0;
    std::string error;
    bool ok = writeFileSafely(
        target.c_str(),
        [&failedChecks](std::ostream& os) {
          for (int i = 0; i < 100000; ++i)
            if (!(os << "Vertex " << i << "  0 0 0\n")) ++failedChecks;
          return true;
        },
        error);
    if (ok) return 1;
    if (failedChecks) return 2;
    return error == std::strerror(EFBIG) ? 0 : 3;
  });
  EXPECT_EQ(status, 0) << "1: reported a success, 2: the stream failed while writing, 3: another reason";
  EXPECT_EQ(slurp(target), "old scene\n");
  EXPECT_EQ(filesInDir(), 1);
}

// A process killed while it writes a large file leaves the old file as it
// was, and no temporary file either (the file has no name until it is
// complete).
TEST_F(SafeWriterTest, AProcessKilledWhileWritingLeavesTheOldFile) {
  int started[2];
  ASSERT_EQ(pipe(started), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(started[0]);
    alarm(10);  // never writes on for ever after a failed test
    writeFileSafely(target.c_str(), [&started](std::ostream& os) {
      const std::string block(1 << 20, 'x');
      for (int i = 0;; ++i) {
        os << block;
        if (i == 8 && write(started[1], "s", 1) != 1) _exit(1);
      }
      return true;
    });
    _exit(0);
  }
  close(started[1]);
  char c;
  ASSERT_EQ(read(started[0], &c, 1), 1);
  close(started[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(slurp(target), "old scene\n");
  EXPECT_EQ(filesInDir(), 1);
}

}  // namespace
