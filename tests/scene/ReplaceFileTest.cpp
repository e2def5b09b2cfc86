/*
 * Checks replaceFileWith, which hands a caller's writer a stream and returns whether the named
 * file was replaced. Each test starts from a folder holding only scene.sc with "old scene", then
 * looks at the return value and, in most cases, at the file's text and the number of entries left
 * in the folder. Failures are provoked in the writer, in the path and in the write itself.
 */
#include "scene/ReplaceFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::string& name) {
  std::ifstream is(name, std::ios::binary);
  std::ostringstream os;
  os << is.rdbuf();
  return os.str();
}

// A fresh folder per test, so left-over temporary files would show.
class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/replacefileXXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    target = dir + "/scene.sc";
    // The unnamed stream closes at the end of the statement, so the text is on file before the
    // test body runs.
    std::ofstream(target) << "old scene\n";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  int filesInDir() const {
    int n = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
  }
  std::string dir, target;
};

TEST_F(ReplaceFileTest, ReplacesTheFileWhenEverythingWasWritten) {
  EXPECT_TRUE(replaceFileWith(target.c_str(), [](std::ostream& os) { os << "new scene\n"; }));
  EXPECT_EQ(slurp(target), "new scene\n");
  EXPECT_EQ(filesInDir(), 1);
}

// Writing in place would keep the file's permissions and write through a
// link; the replacement does the same.
TEST_F(ReplaceFileTest, TheReplacedFileKeepsItsPermissionsAndItsLinks) {
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  std::string link = dir + "/link.sc";
  ASSERT_EQ(symlink("scene.sc", link.c_str()), 0);
  EXPECT_TRUE(replaceFileWith(link.c_str(), [](std::ostream& os) { os << "new scene\n"; }));
  EXPECT_EQ(slurp(target), "new scene\n");
  struct stat info;
  // lstat describes the link itself, where the stat below follows it to scene.sc.
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(filesInDir(), 2);
}

TEST_F(ReplaceFileTest, AFailedWriterLeavesTheOldFileAndNoTemporary) {
  EXPECT_FALSE(replaceFileWith(target.c_str(), [](std::ostream& os) {
    os << "half a scene";
    // Marks the stream as failed after text has already gone into it.
    os.setstate(std::ios::badbit);
  }));
  EXPECT_EQ(slurp(target), "old scene\n");
  EXPECT_EQ(filesInDir(), 1);
}

TEST_F(ReplaceFileTest, AFolderThatCannotTakeTheFileFails) {
  std::string missing = dir + "/no/such/folder.sc";
  EXPECT_FALSE(replaceFileWith(missing.c_str(), [](std::ostream& os) { os << "x"; }));
}

// The disk filling up part-way: a file size limit in a child process makes
// the write itself fail after the first bytes.
TEST_F(ReplaceFileTest, AWriteThatFailsPartWayLeavesTheOldFile) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends the process; ignored, it lets the oversized write return an error
    // instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = replaceFileWith(target.c_str(), [](std::ostream& os) { os << std::string(5000, 'x'); });
    // Status 0 means the failure was reported. _exit keeps the child from running the parent's
    // remaining tests and exit handlers.
    _exit(ok ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported as a success";
  EXPECT_EQ(slurp(target), "old scene\n");
  EXPECT_EQ(filesInDir(), 1);
}

}  // namespace
