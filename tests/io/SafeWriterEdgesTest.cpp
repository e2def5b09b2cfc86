// The safe writer at the edges: descriptors as targets, extended attributes
// and ACLs, the longest legal names, signals and a file size limit.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "SafeWriting.h"

namespace {

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
  closedir(d);
  return names;
}

// Runs body in a child; its exit status, or 128 + the signal that ended it.
int inChild(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

using SafeWriterEdgesTest = TempFolder;

// Every name of standard output writes to the descriptor itself: a log
// opened for appending keeps its earlier lines and stays the same file.
TEST_F(SafeWriterEdgesTest, NamesOfStandardOutputAppendToIt) {
  writeFile("log", "earlier\n");
  ASSERT_EQ(symlink("/dev/stdout", "to-stdout"), 0);
  struct stat before;
  ASSERT_EQ(stat("log", &before), 0);
  const char* names[] = {"-", "/dev/stdout", "/proc/self/fd/1", "/dev/fd/1", "to-stdout"};
  int status = inChild([&names] {
    int log = open("log", O_WRONLY | O_APPEND);
    if (log < 0 || dup2(log, STDOUT_FILENO) < 0) return 10;
    for (int i = 0; i < 5; ++i) {
      std::string error;
      if (!writeText(names[i], std::string(names[i]) + "\n", error)) return 20 + i;
    }
    return 0;
  });
  EXPECT_EQ(status, 0) << "20 + i: names[i] was not written";
  EXPECT_EQ(readFile("log"), "earlier\n-\n/dev/stdout\n/proc/self/fd/1\n/dev/fd/1\nto-stdout\n");
  struct stat after;
  ASSERT_EQ(stat("log", &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(namesIn(dir).size(), 2u);
}

TEST_F(SafeWriterEdgesTest, ADescriptorOfAPipeIsWrittenAndAClosedOneRefused) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string error;
  EXPECT_TRUE(writeText("/dev/fd/" + std::to_string(ends[1]), "through the pipe\n", error)) << error;
  close(ends[1]);
  char text[64] = {};
  EXPECT_EQ(read(ends[0], text, sizeof text - 1), 17);
  EXPECT_STREQ(text, "through the pipe\n");
  close(ends[0]);
  EXPECT_FALSE(writeText("/proc/self/fd/" + std::to_string(ends[0]), "x", error));
  EXPECT_EQ(error, std::strerror(EBADF));
}

// An access ACL in the kernel's xattr form: the owner rw, the user uid r, the
// group r, the mask r, others nothing.
std::vector<char> accessAcl(uint32_t uid) {
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  } entries[] = {{0x01, 6, ~0u}, {0x02, 4, uid}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
  std::vector<char> acl(4 + sizeof entries);
  const uint32_t version = 2;
  std::memcpy(acl.data(), &version, 4);
  std::memcpy(acl.data() + 4, entries, sizeof entries);
  return acl;
}

TEST_F(SafeWriterEdgesTest, AReplacedFileKeepsItsAttributesAndAcl) {
  writeFile("scene.sc", "old\n");
  const char note[] = "keep me";
  if (setxattr("scene.sc", "user.note", note, sizeof note, 0) != 0) GTEST_SKIP() << "no user attributes here";
  const std::vector<char> acl = accessAcl(12345);
  const bool haveAcl = setxattr("scene.sc", "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  struct stat before;
  ASSERT_EQ(stat("scene.sc", &before), 0);

  std::string error;
  ASSERT_TRUE(writeText("scene.sc", "new\n", error)) << error;
  EXPECT_EQ(readFile("scene.sc"), "new\n");
  char value[64] = {};
  EXPECT_EQ(getxattr("scene.sc", "user.note", value, sizeof value), ssize_t(sizeof note));
  EXPECT_STREQ(value, note);
  struct stat after;
  ASSERT_EQ(stat("scene.sc", &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);  // replaced, not written in place
  EXPECT_EQ(before.st_mode, after.st_mode);
  if (haveAcl) {
    std::vector<char> kept(acl.size() + 16);
    ASSERT_EQ(getxattr("scene.sc", "system.posix_acl_access", kept.data(), kept.size()), ssize_t(acl.size()));
    kept.resize(acl.size());
    EXPECT_EQ(kept, acl);
  }
}

// A name of the longest legal length is written and replaced, with named
// and unnamed temporaries alike.
TEST_F(SafeWriterEdgesTest, TheLongestLegalNameIsWritten) {
  const long limit = pathconf(".", _PC_NAME_MAX);
  const std::string name = std::string(size_t(limit) - 3, 'a') + ".sc";
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
    safeWriterUnnamedTemporaries = unnamed;
    std::string error;
    EXPECT_TRUE(writeText(name, "first\n", error)) << error;
    EXPECT_TRUE(writeText(name, "second\n", error)) << error;
    safeWriterUnnamedTemporaries = true;
    EXPECT_EQ(readFile(name), "second\n");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{name});
  }
}

// A write with a named temporary, ended by a signal: the temporary (hidden
// beside the target while it is written) is gone, the old file is whole and
// the process ends by that signal.
TEST_F(SafeWriterEdgesTest, ASignalDuringTheWriteRemovesTheTemporary) {
  writeFile("scene.sc", "old scene\n");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(started[0]);
      safeWriterUnnamedTemporaries = false;
      alarm(10);  // never outlives a failed test
      writeFileSafely("scene.sc", [&started](std::ostream& os) {
        os << std::string(1 << 20, 'x') << std::flush;
        if (write(started[1], "s", 1) != 1) _exit(1);
        for (;;) pause();  // the signal arrives mid-write
        return true;
      });
      _exit(0);
    }
    close(started[1]);
    char c;
    ASSERT_EQ(read(started[0], &c, 1), 1);
    close(started[0]);
    std::vector<std::string> during = namesIn(dir);
    ASSERT_EQ(during.size(), 2u);
    const std::string temporary = during[0] == "scene.sc" ? during[1] : during[0];
    EXPECT_EQ(temporary.compare(0, 14, ".scene.sc.tmp-"), 0) << temporary;
    EXPECT_EQ(temporary.size(), 20u) << temporary;
    kill(child, sig);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(readFile("scene.sc"), "old scene\n");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"scene.sc"});
  }
}

// A file size limit with SIGXFSZ left as it is by default (ending the
// process): the write fails with "File too large", the old file stays.
TEST_F(SafeWriterEdgesTest, AFileSizeLimitIsAnErrorNotAnEnd) {
  writeFile("scene.sc", "old scene\n");
  int status = inChild([] {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    if (writeText("scene.sc", std::string(100000, 'x'), error)) return 1;
    if (error != std::strerror(EFBIG)) return 2;
    struct sigaction after {};
    sigaction(SIGXFSZ, nullptr, &after);
    return after.sa_handler == SIG_DFL ? 0 : 3;
  });
  EXPECT_EQ(status, 0) << "1: reported a success, 2: another reason, 3: SIGXFSZ not restored, 128+: a signal";
  EXPECT_EQ(readFile("scene.sc"), "old scene\n");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"scene.sc"});
}

}  // namespace
