// The reading session without a window: the title it composes through a
// sequence of reads, the refusal of a second read and when progress shows.

#include "app/ReadingSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ReadResult result(const char* file, bool usable, bool complete, const char* reason = "") {
  ReadResult r;
  r.file = file;
  r.usable = usable;
  r.complete = complete;
  r.reason = reason;
  return r;
}

ReadResult partial(const char* file, const char* reason) {
  ReadResult r = result(file, true, false, reason);
  r.partial = true;
  return r;
}

TEST(ReadingSession, TheTitleFollowsTheReadsAndKeepsAFailureUntilASuccess) {
  ReadingSession session;
  EXPECT_EQ(session.title(), "Mesh viewer");
  struct Step {
    const char* name;
    ReadResult got;
    const char* title;
  } steps[] = {
      {"dir/a.m", result("dir/a.m", true, true), "Mesh viewer - a.m"},
      {"gone.m", result("gone.m", false, false, "No such file or directory"),
       "Mesh viewer - cannot read gone.m: No such file or directory"},
      // Read in part: shown, and the failure replaced by this one.
      {"half.m", result("half.m", true, false, "bad line 3"), "Mesh viewer - cannot read half.m: bad line 3"},
      {"/x/s.sc", result("/x/s.sc", true, true), "Mesh viewer - s.sc"},
      // A file read in part is named with why, until the next read.
      {"dir/cut.m", partial("dir/cut.m", "line 9 cannot be read"),
       "Mesh viewer - cut.m (read in part: line 9 cannot be read)"},
      {"gone.m", result("gone.m", false, false, "No such file or directory"),
       "Mesh viewer - cannot read gone.m: No such file or directory"},
      {"dir/cut.m", partial("dir/cut.m", "line 9 cannot be read"),
       "Mesh viewer - cut.m (read in part: line 9 cannot be read)"},
      {"b.m", result("b.m", true, true), "Mesh viewer - b.m"},
  };
  for (const Step& step : steps) {
    ASSERT_FALSE(session.refuse(step.name));
    session.begin(step.name);
    EXPECT_FALSE(session.end(step.got)) << "no progress was shown";
    EXPECT_EQ(session.title(), step.title);
  }
  session.forgetShownName();
  EXPECT_EQ(session.title(), "Mesh viewer");
}

TEST(ReadingSession, ASecondReadIsRefusedWhileOneRuns) {
  ReadingSession session;
  session.begin("big.m");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(session.refuse("other.m"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not read: other.m: big.m is being read\n");
  session.end(result("big.m", true, true));
  EXPECT_FALSE(session.refuse("other.m"));
}

TEST(ReadingSession, ProgressShowsOnlyForLongFilesAndEndsWithTheRead) {
  ReadingSession session;
  session.begin("dir/big.m");
  // 65 536 lines at 40 % is a file of 163 840 lines: not long.
  EXPECT_FALSE(session.progress(0.4));
  EXPECT_EQ(session.percent(), -1);
  // At 25 % it is 262 144 lines: shown, and every later report counts.
  EXPECT_TRUE(session.progress(0.25));
  EXPECT_EQ(session.title(), "Mesh viewer - reading big.m: 25%");
  EXPECT_TRUE(session.progress(0.9));
  EXPECT_TRUE(session.progress(1));
  EXPECT_EQ(session.percent(), 100);
  EXPECT_TRUE(session.end(result("dir/big.m", true, true)));
  EXPECT_EQ(session.percent(), -1);
  EXPECT_EQ(session.title(), "Mesh viewer - big.m");
}

}  // namespace
