/*
 * Checks the small helpers for environment switches, formatted text, string copies and assertion
 * reports. Reports are read back from captured standard error, and a failed assertion has to
 * return to the caller for the test to go on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mesh/StderrCapture.h"
#include "utils/Mesh_Hh.h"

TEST(GetenvInt, ReadsSwitchesAndLevels) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {{nullptr, 0}, {"0", 0}, {"no", 0}, {"No", 0}, {"false", 0}, {"F", 0},
               {"x", 1},     {"yes", 1}, {"-2", 1}, {"3", 3}, {"5", 5}};
  // Unset, 0 and words starting with n or f in either case mean off. Other words and negative
  // numbers count as 1, while positive numbers come through as the level.
  for (const Case& c : cases) {
    if (c.value)
      setenv("MESH_TEST_SWITCH", c.value, 1);
    else
      unsetenv("MESH_TEST_SWITCH");
    EXPECT_EQ(getenvInt("MESH_TEST_SWITCH"), c.expected) << (c.value ? c.value : "(unset)");
  }
  unsetenv("MESH_TEST_SWITCH");
}

TEST(FormatString, TenResultsLiveTogetherAndTextIsBounded) {
  const char* r[11];
  for (int i = 0; i < 11; i++) r[i] = formatString("value %d", i);
  // Starts at 1 because the eleventh call has already overwritten the text of r[0].
  for (int i = 1; i < 11; i++) EXPECT_EQ(std::string(r[i]), "value " + std::to_string(i));
  EXPECT_EQ(r[0], r[10]);  // the eleventh call reuses the first buffer
  std::string longText(2000, 'x');
  const char* s = formatString("%s", longText.c_str());
  EXPECT_EQ(std::string(s), std::string(511, 'x'));
}

TEST(NewString, CopiesAndKeepsNull) {
  EXPECT_EQ(newString(nullptr), nullptr);
  char* s = newString("abc");
  EXPECT_STREQ(s, "abc");
  // The copy belongs to the caller and comes from new[].
  delete[] s;
}

static int warnTwice() {
  // Must give the line of the assertw below, with assertw1 directly after it, so no line may be
  // put between them.
  int line = __LINE__ + 2;
  for (int i = 0; i < 2; i++) {
    assertw(line < 0);
    assertw1(line < 0);
  }
  return line;
}

TEST(ReportAssertion, FormatsLinesAndPrintsOnceOnlyWarnings) {
  StderrCapture capture;
  int line = warnTwice();
  assertx(line < 0);
  int value = assertv(line > 0 ? 7 : 0);
  assertnever(Vertex not on Edge);
  std::string err = capture.text();
  const std::string file = " of file HhTest.cpp\n";
  std::string l = std::to_string(line);
  std::string l1 = std::to_string(line + 1);
  // Two passes print three lines: assertw reports both times, assertw1 only the first.
  std::string expected = "assertion warning: assertw(line < 0) in line " + l + file +
                         "assertion warning: assertw1(line < 0) in line " + l1 + file +
                         "assertion warning: assertw(line < 0) in line " + l + file;
  EXPECT_EQ(err.substr(0, expected.size()), expected);
  EXPECT_NE(err.find("Fatal assertion error: assertx(line < 0) in line "), std::string::npos);
  EXPECT_NE(err.find("Fatal assertion error: assertnever(Vertex not on Edge) in line "), std::string::npos);
  // assertv hands back its non-zero argument and prints nothing.
  EXPECT_EQ(err.find("assertv("), std::string::npos);
  EXPECT_EQ(value, 7);
}
