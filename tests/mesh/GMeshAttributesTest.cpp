// Attribute strings: walking the pairs, looking values up and updating them.

#include <gtest/gtest.h>

#include <string>

#include "utils/Mesh_Attributes.h"
#include "utils/Mesh_Hh.h"

namespace {

// The pairs of str as "key" or "key=value", joined by '|'.
std::string pairs(const char* str) {
  // Keys and values point into the string and have no terminator of their own, so they are copied
  // by length. A value length of 0 marks a key that stands alone.
  std::string out;
  AttributeIterator it(str);
  const char *k, *v;
  int kl, vl;
  while (it.next(k, kl, v, vl)) {
    if (!out.empty()) out += '|';
    out.append(k, size_t(kl));
    if (vl) out += '=' + std::string(v, size_t(vl));
  }
  return out;
}

// The brackets keep an empty result, shown as [], apart from a null one.
std::string orNull(const char* s) { return s ? std::string("[") + s + "]" : "null"; }

TEST(GMeshAttributes, pairsAndValues) {
  EXPECT_EQ("rgb=(1 0 0)|cusp", pairs("rgb=(1 0 0) cusp"));
  EXPECT_EQ("a=\"x y\"|b=[w]|c=7e-3", pairs("a=\"x y\" b=[w] c=7e-3"));
  EXPECT_EQ("", pairs(nullptr));
  EXPECT_EQ("", pairs(""));
  // The value comes back with its parentheses. A key without a value gives an empty string, and
  // null is left for an absent key.
  EXPECT_EQ("[(1 0 0)]", orNull(attributeValue("rgb=(1 0 0) cusp", "rgb")));
  EXPECT_EQ("[]", orNull(attributeValue("rgb=(1 0 0) cusp", "cusp")));
  EXPECT_EQ("null", orNull(attributeValue("rgb=(1 0 0) cusp", "uv")));
  // The whole key has to match: rgb is not found in rgbx.
  EXPECT_EQ("null", orNull(attributeValue("rgbx=1", "rgb")));
  EXPECT_EQ("null", orNull(attributeValue(nullptr, "rgb")));
}

// Each malformed string: the pairs seen before the fault and the messages.
TEST(GMeshAttributes, malformedStringsEndTheWalk) {
  struct Case {
    const char* str;
    const char* pairs;
    const char* messages;  // fragments expected on standard error, in order
  } cases[] = {
      {"a=-1 b", "", "assertion warning: assertw(send)|str = a=-1 b\n|s+nch+1 = -1 b\n"},
      {"a=1 =2", "a=1", "assertion warning: assertw(nch)|str = a=1 =2\n|s = =2\n"},
      {"a  b", "a", "assertw(nch)|s =  b\n"},
      {"k=.5", "", "assertw(send)"},
      {"p=(1 2 q", "", "Fatal assertion error: assertv(str_chr(s+nch+2,')'))|assertw(send)"},
      {"p=\"ab", "", "Fatal assertion error: assertv(str_chr(s+nch+2,'\"'))|assertw(send)"},
  };
  // A value may not start with '-' or '.', and a second space leaves an empty key. For an unclosed
  // bracket or quote the fatal report comes first and the walk then still ends with a warning, so
  // the process must survive fatal reports.
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    std::string got = pairs(c.str);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.pairs, got) << c.str;
    std::string fragments = c.messages;
    size_t at = 0;
    // Splits the expected text at '|' and searches for each piece after the end of the previous
    // match, which checks the order too. A missing piece leaves the search position alone, so
    // later pieces are still looked for.
    for (size_t start = 0; start <= fragments.size();) {
      size_t bar = fragments.find('|', start);
      if (bar == std::string::npos) bar = fragments.size();
      std::string fragment = fragments.substr(start, bar - start);
      size_t found = err.find(fragment, at);
      EXPECT_NE(std::string::npos, found) << c.str << ": [" << fragment << "] in\n" << err;
      if (found != std::string::npos) at = found + fragment.size();
      start = bar + 1;
    }
  }
}

TEST(GMeshAttributes, updateAttribute) {
  struct Case {
    const char* str;
    const char* key;
    const char* value;
    const char* expected;  // null for a null result
  } cases[] = {
      {"a=1 b c=(1 2)", "b", "2", "a=1 b=2 c=(1 2)"},
      {"a=1 b c=(1 2)", "b", nullptr, "a=1 c=(1 2)"},
      {"a=1 b c=(1 2)", "a", "", "a b c=(1 2)"},
      {"a=1 b c=(1 2)", "d", "x", "a=1 b c=(1 2) d=x"},
      {"a=1 b c=(1 2)", "d", nullptr, "a=1 b c=(1 2)"},
      {nullptr, "k", "", "k"},
      {nullptr, "k", nullptr, nullptr},
      {"k=1", "k", nullptr, nullptr},
      {"a=-1 b", "b", "1", "b=1"},  // the walk stops at the fault, dropping the rest
  };
  // A null value removes the key, an empty one keeps the key bare, and other text replaces the
  // value in place or appends a new pair. When no pair is left the result is null, not an empty
  // string.
  for (const Case& c : cases) {
    // Captured only to keep the warnings of the malformed case out of the test output.
    testing::internal::CaptureStderr();
    const char* got = updateAttribute(c.str, c.key, c.value);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(orNull(c.expected), orNull(got)) << (c.str ? c.str : "null") << " " << c.key;
  }
}

TEST(GMeshAttributes, duplicateKeyIsReportedAndDropped) {
  testing::internal::CaptureStderr();
  const char* got = updateAttribute("k=1 j k=2", "k", "3");
  std::string err = testing::internal::GetCapturedStderr();
  // The first k takes the new value where it stands. The second is reported and left out, and the
  // call still returns a result after its fatal report.
  EXPECT_EQ("[k=3 j]", orNull(got));
  EXPECT_NE(std::string::npos, err.find("assertion warning: assertw(!replaced++)"));
  EXPECT_NE(std::string::npos,
            err.find("str = k=1 j k=2\nkb = k=2\nkl = 1\nvb = 2\nvl = 1\nkey = k\nval = 3\n"));
  // kb shows the rest of the string because the key is not terminated; kl gives its real length of
  // 1.
  EXPECT_NE(std::string::npos, err.find("Fatal assertion error: assertnever()"));
}

// Results live in the 512-byte formatting ring: long texts are cut, never overrun,
// and ten results can be used together.
TEST(GMeshAttributes, resultsStayInTheFormattingRing) {
  std::string longValue(2000, 'x');
  const char* got = updateAttribute("a=1", "b", longValue.c_str());
  ASSERT_NE(nullptr, got);
  // One of the 512 bytes is the terminator, which leaves 511 characters.
  EXPECT_EQ(511u, std::string(got).size());
  EXPECT_EQ("a=1 b=xxx", std::string(got).substr(0, 9));
  std::string longString = "v=" + longValue;
  EXPECT_EQ(511u, std::string(attributeValue(longString.c_str(), "v")).size());
  const char* first = attributeValue("n=1", "n");
  // These nine calls use up the other nine buffers, so the next one lands on the buffer that first
  // points to.
  for (int i = 0; i < 9; i++) formatString("%d", i);
  EXPECT_STREQ("1", first);
  formatString("again");
  EXPECT_STRNE("1", first);
}

}  // namespace
