/*
 * Pins down the binary form of numbers byte by byte, for both directions. An array is a count, an
 * exponent g and then one 32-bit integer per value, equal to the value times 2^g cut toward zero;
 * all of them are big-endian. Writing picks one g for the whole array from its largest magnitude,
 * and reading divides by 2^g again. The exponent is shared state that outlives a call, so a test
 * that checks it sets it first.
 */
#include "numerics/BinaryNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Unsigned bytes let the expected images be written as 0 ... 255, whatever the sign of char.
Bytes bytesOf(const std::ostringstream& os) {
  const std::string s = os.str();
  return Bytes(s.begin(), s.end());
}

std::istringstream streamOf(const Bytes& bytes) { return std::istringstream(std::string(bytes.begin(), bytes.end())); }

Array<double> arrayOf(const std::vector<double>& values) {
  Array<double> a;
  for (double v : values) a.push(v);
  return a;
}

std::vector<double> vectorOf(const Array<double>& a) { return std::vector<double>(a.begin(), a.end()); }

TEST(BinaryNumbersTest, ArrayImagesMessagesAndReadBack) {
  struct Case {
    std::vector<double> values;
    Bytes image;
    bool fits;
    std::string messages;
    std::vector<double> readBack;
  };
  // g is the largest exponent from 30 down to 1 for which the greatest magnitude is at most 2^(30
  // - g). For 100 that is 23, since 2^7 = 128 holds it and 2^6 does not; 100 * 2^23 is 0x32000000.
  // At g = 1 the limit is 2^29 = 536870912, so 1e9 is clamped to it.
  const Case cases[] = {
      {{}, {0, 0, 0, 0, 0, 0, 0, 0x1E}, true, "", {}},
      {{0.5, -0.25},
       {0, 0, 0, 2, 0, 0, 0, 0x1E, 0x20, 0, 0, 0, 0xF0, 0, 0, 0},
       true,
       "",
       {0.5, -0.25}},
      // Truncation toward zero on both sides.
      {{0.1, -0.1},
       {0, 0, 0, 2, 0, 0, 0, 30, 0x06, 0x66, 0x66, 0x66, 0xF9, 0x99, 0x99, 0x9A},
       true,
       "",
       {107374182 / 1073741824.0, -107374182 / 1073741824.0}},
      {{1.0}, {0, 0, 0, 1, 0, 0, 0, 30, 0x40, 0, 0, 0}, true, "", {1.0}},
      // A value of exactly the limit 2^(30 - g) is not clamped.
      {{2.0, -2.0}, {0, 0, 0, 2, 0, 0, 0, 29, 0x40, 0, 0, 0, 0xC0, 0, 0, 0}, true, "", {2.0, -2.0}},
      {{100}, {0, 0, 0, 1, 0, 0, 0, 23, 0x32, 0, 0, 0}, true, "Small 23\n", {100}},
      {{1e9}, {0, 0, 0, 1, 0, 0, 0, 1, 0x40, 0, 0, 0}, false, "Small 1\nBad convert 1e+09 5.36871e+08\n", {536870912}},
      {{-1e9, 3},
       {0, 0, 0, 2, 0, 0, 0, 1, 0xC0, 0, 0, 0, 0, 0, 0, 6},
       false,
       "Small 1\nBad convert -1e+09 -5.36871e+08\n",
       {-536870912, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.values));
    std::ostringstream os;
    testing::internal::CaptureStderr();
    // Clamping makes the result false, but the complete image is still written and can be read
    // back.
    EXPECT_EQ(binio::writeDoubles(arrayOf(c.values), os), c.fits);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages);
    EXPECT_EQ(bytesOf(os), c.image);

    std::istringstream is = streamOf(c.image);
    // The three old values must be replaced, also by an empty array.
    Array<double> read = arrayOf({7, 7, 7});
    // Where no message is expected, find returns npos and npos + 1 wraps to 0, which makes the
    // expected text below empty.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(binio::readDoubles(read, is));
    // Reading reports the small exponent again, but converts nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages.substr(0, c.messages.find('\n') + 1));
    EXPECT_EQ(vectorOf(read), c.readBack);
  }
}

TEST(BinaryNumbersTest, BadArrayHeadersAreRejectedWithoutSizingAnything) {
  // Gives the shared exponent a known value, so the check in the loop shows that a rejected
  // exponent such as 31 or -1 was not adopted.
  binio::setScale(30);
  struct Case {
    const char* what;
    Bytes image;
    std::vector<double> left;
  };
  const Case cases[] = {
      {"short header", {0, 0, 0, 1, 0, 0}, {}},
      {"exponent above the table", {0, 0, 0, 1, 0, 0, 0, 31, 0, 0, 0, 1}, {}},
      {"negative exponent", {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}, {}},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 30}, {}},
      // Short bodies keep the values that arrived complete.
      {"short body", {0, 0, 0, 3, 0, 0, 0, 30, 0x20, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0}, {0.5, 0.25}},
      {"huge count", {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 30, 0x20, 0, 0, 0}, {0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream is = streamOf(c.image);
    // Old contents must go even when the header is refused. In the short body, two of the third
    // value's four bytes arrive, so only 0.5 and 0.25 remain.
    Array<double> values = arrayOf({1, 2, 3, 4});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(binio::readDoubles(values, is));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(vectorOf(values), c.left);
    // The huge count announces 2147483647 values but one follows. The array has to grow with the
    // data that arrives, not with the count.
    EXPECT_LE(values.capacity(), 4096);
    EXPECT_EQ(binio::currentExponent(), 30);
  }
}

TEST(BinaryNumbersTest, IntegersAreFourBigEndianBytes) {
  std::ostringstream os;
  // Negative numbers use two's complement, so -2 becomes FF FF FF FE.
  EXPECT_TRUE(binio::writeInt(-2, os));
  EXPECT_TRUE(binio::writeInt(0x01020304, os));
  EXPECT_EQ(bytesOf(os), (Bytes{0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4}));

  // Three bytes are left after the two integers, one too few for a third, so the last read has to
  // fail.
  std::istringstream is(os.str() + std::string("\x05\x06\x07", 3));
  int value = 0;
  EXPECT_TRUE(binio::readInt(value, is));
  EXPECT_EQ(value, -2);
  EXPECT_TRUE(binio::readInt(value, is));
  EXPECT_EQ(value, 0x01020304);
  EXPECT_FALSE(binio::readInt(value, is));
}

TEST(BinaryNumbersTest, WritingToAFailedStreamIsReported) {
  std::ostringstream os;
  os.setstate(std::ios::badbit);
  EXPECT_FALSE(binio::writeDoubles(arrayOf({0.5}), os));
  EXPECT_FALSE(binio::writeInt(1, os));
}

}  // namespace
