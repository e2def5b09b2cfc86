// What the library prints at exit (pool lines, warning summary) and the abort
// switches, observed on the standard error of a child process.

#include <gtest/gtest.h>
#include <pty.h>

#include <cstdlib>
#include <string>

#include "mesh/ChildProcess.h"
#include "mesh/MeshBuilders.h"

static_assert(sizeof(void*) == 8, "the expected chunk counts are for 8-byte links");

static const int kWarnLine = __LINE__ + 1;
static void warnThreeTimes() { for (int i = 0; i < 3; i++) assertw1(kWarnLine < 0); }

// A record class of another size than its pool's elements.
struct OddVertex : Vertex {
  double extra[2];
};

// One triangle made and destroyed, one warning reported three times, one
// odd-sized record made and released.
TEST(ExitChild, DISABLED_CleanRun) {
  {
    Mesh m;
    addFace(m, {1, 2, 3});
  }
  warnThreeTimes();
  delete new OddVertex;
}

// As above, plus a heap map and a heap stack that are never released.
TEST(ExitChild, DISABLED_Outstanding) {
  {
    Mesh m;
    addFace(m, {1, 2, 3});
  }
  warnThreeTimes();
  auto* map = new BMap<int, int>;
  map->enter(1, 1);
  auto* stack = new BStack<int*>;
  stack->push(nullptr);
}

// A map that grows from 113 to 563 buckets at its 340th entry.
TEST(ExitChild, DISABLED_MapGrowth) {
  BMap<int, int> map;
  for (int i = 1; i <= 340; i++) map.enter(i, i);
}

TEST(ExitChild, DISABLED_AbortSwitches) {
  for (int i = 0; i < 2; i++) {
    if (i == 1) setenv("ASSERTWABORT", "1", 1);
    assertw1(i < 0);  // printed first; the suppressed repeat never aborts
  }
  assertx(kWarnLine < 0);  // fatal, but ASSERTXABORT is unset
  setenv("ASSERTXABORT", "1", 1);
  assertx(kWarnLine < -1);
  writeToError("not reached\n");
}

static std::string poolLine(const std::string& name, int used, int total) {
  char buf[128];
  std::snprintf(buf, sizeof(buf), "Pool %-20s: %6d/%-6d elements outstanding%s\n", name.c_str(), used, total,
                used ? " **" : "");
  return buf;
}

static std::string warningLine() {
  return "assertion warning: assertw1(kWarnLine < 0) in line " + std::to_string(kWarnLine) +
         " of file ExitReportTest.cpp\n";
}

static const std::string kSummary = "Summary of warnings:\n     3 'assertw1(kWarnLine < 0)'\n";

TEST(ExitReport, PoolLinesFollowTheDebugLevel) {
  // Reverse construction order; the summary sits between the stack and map pools.
  const std::string level1Tail = poolLine("BMap::Node", 0, 340) + poolLine("MHEdge", 0, 145) +
                                 poolLine("MEdge", 0, 340) + poolLine("MFace", 0, 170) +
                                 poolLine("MVertex", 0, 85);
  struct Case {
    const char* debug;
    std::string expected;
  } cases[] = {
      {"", warningLine() + kSummary},
      {"no", warningLine() + kSummary},
      {"1", warningLine() + poolLine("BStack::Node", 0, 510) + kSummary + level1Tail},
      {"2", warningLine() + "Pool MVertex             : alloc size 112\n" + poolLine("BQueue::Node", 0, 0) + poolLine("BStack::Node", 0, 510) +
                poolLine("BStack", 0, 0) + kSummary + poolLine("BMap::Node", 0, 340) + poolLine("BMap", 0, 0) +
                poolLine("MHEdge", 0, 145) + poolLine("MEdge", 0, 340) + poolLine("MFace", 0, 170) +
                poolLine("MVertex", 0, 85)},
  };
  for (const Case& c : cases) {
    ChildResult r = runChildTest("ExitChild.DISABLED_CleanRun", {{"DEBUG", c.debug}});
    EXPECT_TRUE(r.exited && r.exitCode == 0) << c.debug;
    EXPECT_EQ(r.err, c.expected) << "DEBUG=" << c.debug;
  }
}

TEST(ExitReport, OutstandingElementsAreMarked) {
  ChildResult r = runChildTest("ExitChild.DISABLED_Outstanding", {{"DEBUG", "1"}});
  EXPECT_TRUE(r.exited && r.exitCode == 0);
  EXPECT_EQ(r.err, warningLine() + poolLine("BStack::Node", 1, 510) + poolLine("BStack", 1, 1021) + kSummary +
                       poolLine("BMap::Node", 1, 340) + poolLine("BMap", 1, 340) + poolLine("MHEdge", 0, 145) +
                       poolLine("MEdge", 0, 340) + poolLine("MFace", 0, 170) + poolLine("MVertex", 0, 85));
}

// A rebuild enters its 339 entries as new nodes before the old ones go back:
// 678 nodes at once, two chunks of 340.
TEST(ExitReport, MapRebuildHoldsOldAndNewNodes) {
  ChildResult r = runChildTest("ExitChild.DISABLED_MapGrowth", {{"DEBUG", "1"}});
  EXPECT_TRUE(r.exited && r.exitCode == 0);
  EXPECT_EQ(r.err, poolLine("BMap::Node", 0, 680));
}

TEST(ExitReport, Level3ReportsEveryNewChunk) {
  ChildResult r = runChildTest("ExitChild.DISABLED_CleanRun", {{"DEBUG", "3"}});
  EXPECT_TRUE(r.exited && r.exitCode == 0);
  const std::string chunks =
      "Pool MVertex             : allocating new chunk\n"
      "Pool BMap::Node          : allocating new chunk\n"
      "Pool MFace               : allocating new chunk\n"
      "Pool MHEdge              : allocating new chunk\n"
      "Pool BStack::Node        : allocating new chunk\n"
      "Pool MEdge               : allocating new chunk\n";
  EXPECT_EQ(r.err.substr(0, chunks.size()), chunks);
  EXPECT_NE(r.err.find(poolLine("BQueue::Node", 0, 0)), std::string::npos);
}

TEST(ExitReport, AbortSwitches) {
  ChildResult r = runChildTest("ExitChild.DISABLED_AbortSwitches", {});
  EXPECT_TRUE(r.aborted);
  std::string fatal = "Fatal assertion error: assertx(kWarnLine < 0) in line ";
  std::string last = "Fatal assertion error: assertx(kWarnLine < -1) in line ";
  EXPECT_EQ(r.err.find("assertion warning: assertw1(i < 0) in line "), 0u) << r.err;
  EXPECT_NE(r.err.find(fatal), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(last), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("not reached"), std::string::npos);
  EXPECT_EQ(r.err.find("Summary"), std::string::npos);  // aborting skips the exit report

  ChildResult w = runChildTest("ExitChild.DISABLED_CleanRun", {{"ASSERTWABORT", "yes"}});
  EXPECT_TRUE(w.aborted);
  EXPECT_EQ(w.err, warningLine());
  ChildResult a = runChildTest("ExitChild.DISABLED_CleanRun", {{"ASSERTABORT", "1"}});
  EXPECT_TRUE(a.aborted);
  EXPECT_EQ(a.err, warningLine());
}


// With standard error on a terminal and standard output in a file, the
// warning summary reaches both (the file's copy marked with "# ").
TEST(ExitReport, SummaryAlsoGoesToARedirectedOutput) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  char outPath[] = "/tmp/meshoutXXXXXX";
  int outFd = mkstemp(outPath);
  ASSERT_GE(outFd, 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DEBUG");
    dup2(outFd, 1);
    dup2(slave, 2);
    execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=ExitChild.DISABLED_CleanRun",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  close(outFd);
  std::string err;
  char buf[4096];
  for (;;) {  // until the child's side closes (EIO)
    ssize_t n = read(master, buf, sizeof(buf));
    if (n <= 0) break;
    err.append(buf, size_t(n));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  std::string out = readWholeFile(outPath);
  unlink(outPath);
  auto crlf = [](std::string s) {  // the terminal turns line feeds into CR LF
    std::string r;
    for (char c : s) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return r;
  };
  EXPECT_NE(err.find(crlf(kSummary)), std::string::npos) << err;
  EXPECT_NE(out.find("# Summary of warnings:\n#      3 'assertw1(kWarnLine < 0)'\n"), std::string::npos) << out;
}
