// Code run in a child process: what it hands back, and how its failures are
// told without taking the caller along.
#include "io/IsolatedRun.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <new>
#include <vector>

TEST(IsolatedRun, HandsBackWhatTheChildProduced) {
  std::string out, error;
  const std::string big(3 << 20, 'x');  // more than a pipe holds at once
  ASSERT_TRUE(runIsolated([&big](std::string& o) { o = "head" + big; }, 0, out, error)) << error;
  EXPECT_EQ(out, "head" + big);
}

TEST(IsolatedRun, ChildFailuresAreReportedAndTheCallerGoesOn) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> produce;
    const char* reason;
  } cases[] = {
      {"a crash", [](std::string&) { raise(SIGSEGV); }, "the reader crashed on this file (Segmentation fault)"},
      {"an abort", [](std::string&) { raise(SIGABRT); }, "the reader crashed on this file (Aborted)"},
      {"a failed allocation", [](std::string&) { throw std::bad_alloc(); }, "the reader ran out of memory on this file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "stale", error;
    EXPECT_FALSE(runIsolated(c.produce, 0, out, error));
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(out, "");
  }
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(IsolatedRun, TheChildsMemoryIsLimited) {
  std::string out, error;
  auto greedy = [](std::string& o) {
    std::vector<char> block(std::size_t(512) << 20, 1);  // over the limit below
    o.assign(1, block.back());
  };
  EXPECT_FALSE(runIsolated(greedy, std::size_t(128) << 20, out, error));
  EXPECT_EQ(error, "the reader ran out of memory on this file");
  ASSERT_TRUE(runIsolated(greedy, 0, out, error)) << error;
}
#endif
