// The record scanner against the C library's sscanf on the same texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "utils/Mesh_Scan.h"

namespace {

// Shared by the double and int tests. Many entries stop being a number partway, and there the end
// position matters as much as the value: for "12abc" both scanners must read 12 as an int and stop
// after two characters.
const char* const kNumbers[] = {
    "0", "1", "-1", "+5", "-0", "00012", "3.25", "1.", ".5", "-.5", ".", "+", "-", "+-1",
    "1..2", "  \t 3", "\n\v\f\r4", "1,5", "1e", "1e+", "1e-", "1E5", "1e5x", "5e+3", "1.5e-2",
    ".e1", "0e", "1e400", "-1e400", "1e-400", "4.9e-324", "1.7976931348623157e308",
    "0.1000000000000000055511151231257827", "123456789012345678901234567890", "inf", "-INF",
    "infin", "infi", "infinity", "Infinityx", "infx", "nan", "-NaN", "na", "nan(12)", "0x",
    "0x1p3", "0x.8", "0X1P-2", "0x1p", "0xg", "x1", "e5", "", "   ", "2147483647",
    "-2147483648", "12abc", "7/8", "1e+07", "-3.0e-05"};

// Numbers that sscanf converts to a wrapped int; the scanner refuses them.
const char* const kIntOverflow[] = {"2147483648", "-2147483649", "99999999999",
                                    "123456789012345678901234567890"};

// Compares the characters, because equal literals in two arrays need not have the same address.
bool isIntOverflow(const char* text) {
  for (const char* t : kIntOverflow)
    if (!std::strcmp(t, text)) return true;
  return false;
}

TEST(MeshFormatScan, doubleMatchesSscanf) {
  for (const char* text : kNumbers) {
    // Both results start from the same value that no text in the list produces.
    double expected = -7, got = -7;
    int used = -1;
    // %n stores the number of characters consumed without adding to the return value, so 1 still
    // means that the number was converted.
    int n = std::sscanf(text, "%lf%n", &expected, &used);
    const char* end = scanDouble(text, got);
    SCOPED_TRACE(std::string("text [") + text + "]");
    // This has to be an assertion that stops the test: the subtraction below needs a non-null end.
    ASSERT_EQ(n == 1, end != nullptr);
    if (n != 1) continue;
    EXPECT_EQ(used, end - text);
    // NaN is unequal even to itself, so it is compared by kind and sign.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got));
      EXPECT_EQ(std::signbit(expected), std::signbit(got));
    } else {
      EXPECT_EQ(expected, got);
      // -0 and 0 compare equal, so only the sign bit shows whether "-0" kept its sign.
      EXPECT_EQ(std::signbit(expected), std::signbit(got));
    }
  }
}

TEST(MeshFormatScan, intMatchesSscanfExceptOverflow) {
  for (const char* text : kNumbers) {
    if (isIntOverflow(text)) continue;
    int expected = -7, got = -7, used = -1;
    int n = std::sscanf(text, "%d%n", &expected, &used);
    const char* end = scanInt(text, got);
    SCOPED_TRACE(std::string("text [") + text + "]");
    ASSERT_EQ(n == 1, end != nullptr);
    if (n != 1) continue;
    EXPECT_EQ(used, end - text);
    EXPECT_EQ(expected, got);
  }
  for (const char* text : kIntOverflow) {
    int v;
    EXPECT_EQ(nullptr, scanInt(text, v)) << text;
  }
}

// Whole records: the count of conversions decides whether the reader accepts.
TEST(MeshFormatScan, recordsMatchSscanf) {
  const char* const records[] = {
      "Vertex 1 0 0 0", "Vertex 1 1 2", "Vertex 1.5 2 3 4", "Vertex 3 1e 2 3",
      "Vertex 3 1e+ 2 3", "Vertex 2 1,2,3", "Vertex\t7\t1\t2\t3", "Vertex 7 1 2 3 extra",
      "Vertex x 1 2 3", "Vertex", "Vertex ", "Vertexx 1 2 3 4", "vertex 1 2 3 4",
      "Vertex -4 0x1p1 inf nan", "Vertex 5 - 1 2", "Vertex 5 .5.5.5", "Vertex 5 1e5e5 3",
      "Vertex 1 infin 2 3", "Vertex 2147483647 1 2 3",
  };
  for (const char* text : records) {
    int vi = -7, wi = -7;
    double p[3] = {-7, -7, -7}, q[3] = {-7, -7, -7};
    int n = std::sscanf(text, "Vertex %d %lf %lf %lf", &vi, &p[0], &p[1], &p[2]);
    // The letters choose the destination: d fills the int array and f the double array, each in
    // order.
    int got = scanRecord(text, "Vertex", "dfff", &wi, q);
    SCOPED_TRACE(std::string("record [") + text + "]");
    // sscanf returns a negative value when the text ends before the first conversion, as for
    // "Vertex" alone; the scanner reports that as 0.
    EXPECT_EQ(n < 0 ? 0 : n, got);
    // Values are compared only for complete records; for shorter ones the count is what must
    // agree.
    if (got == 4) {
      EXPECT_EQ(vi, wi);
      for (int i = 0; i < 3; i++) {
        if (!std::isnan(p[i])) {
          EXPECT_EQ(p[i], q[i]);
        }
      }
    }
  }
  const char* const pairs[] = {"Edge 1 2", "Edge 1", "Edge 1 2 3", "Edge a 2", "Edge 3-4",
                               "Edge +3 -4", "Edge 1.5 2", "Edge", "Edge 99999999999 1"};
  for (const char* text : pairs) {
    int a = -7, b = -7, ints[2] = {-7, -7};
    int n = std::sscanf(text, "Edge %d %d", &a, &b);
    // No doubles are requested by "dd", so there is no array to pass for them.
    int got = scanRecord(text, "Edge", "dd", ints, nullptr);
    SCOPED_TRACE(std::string("record [") + text + "]");
    if (std::strstr(text, "99999999999")) {
      EXPECT_EQ(0, got);  // refused rather than wrapped
      continue;
    }
    EXPECT_EQ(n < 0 ? 0 : n, got);
    if (got == 2) {
      EXPECT_TRUE(a == ints[0] && b == ints[1]);
    }
  }
}

// With slashes on, the part after a slash is overwritten by blanks and the line keeps its length:
// "3/3" gives 3 and leaves "3  ". Negative ids are also accepted only in that mode.
TEST(MeshFormatScan, faceTokens) {
  struct Case {
    const char* line;
    bool slashes;
    const char* expected;  // ids, or x for a malformed token, r for out of range
    const char* blanked;   // the line after scanning
  };
  const Case cases[] = {
      {"1 2 3", false, "1 2 3", "1 2 3"},
      {"  10\t20\r\n", false, "10 20", "  10\t20\r\n"},
      {"1 2x 3 4", false, "1 x 3 4", "1 2x 3 4"},
      {"1 -2 3", false, "1 x 3", "1 -2 3"},
      {"1/2 3", false, "x 3", "1/2 3"},
      {"1/1/1 2//2 3/3", true, "1 2 3", "1     2    3  "},
      {"4/5x 6", true, "x 6", "4  x 6"},
      {"/4 6", true, "x 6", "/4 6"},
      {"-3 -2 -1", true, "-3 -2 -1", "-3 -2 -1"},
      {"-1/-1/-1 -2//-2", true, "-1 -2", "-1       -2    "},
      {"- -x --1 1-2", true, "x x x x", "- -x --1 1-2"},
      {"2147483647 2147483648", false, "2147483647 r", "2147483647 2147483648"},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    char buf[64];
    // The scanner writes into the line, so it needs a modifiable copy instead of the literal.
    std::strcpy(buf, c.line);
    std::string ids;
    char* s = buf;
    for (;;) {
      int v = -1;
      TokenStatus status;
      // The returned pointer is where the next call continues, after a malformed token too: "1 2x
      // 3 4" gives 1, x, 3, 4.
      s = scanFaceToken(s, c.slashes, v, status);
      // End of line is a status of its own and carries no id, so it must be handled before
      // anything is appended.
      if (status == TokenStatus::end) break;
      if (!ids.empty()) ids += ' ';
      ids += status == TokenStatus::ok ? std::to_string(v)
             : status == TokenStatus::badEnd ? "x" : "r";
    }
    EXPECT_EQ(c.expected, ids) << c.line;
    EXPECT_STREQ(c.blanked, buf) << c.line;
  }
}

}  // namespace
