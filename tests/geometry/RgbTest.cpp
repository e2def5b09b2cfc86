/*
 * Pins down how an Rgb is streamed: the text it writes and what a failed read leaves behind.
 */
#include "geometry/Rgb.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(RgbTest, DefaultIsGreyAndTextEndsWithTwoBlanks) {
  std::ostringstream os;
  os << Rgb() << Rgb(0.5, 0.51, 0.52);
  EXPECT_EQ(os.str(), "0.5 0.5 0.5  0.5 0.51 0.52  ");
}

TEST(RgbTest, ReadsAnyWhitespaceAndKeepsComponentsItCannotRead) {
  Rgb c;
  std::istringstream full("0.1\n0.2\t 0.3 rest");
  full >> c;
  EXPECT_EQ(c, Rgb(0.1, 0.2, 0.3));
  std::istringstream shortLine("0.7 bad 0.9");
  // Reading stops at "bad", so only 0.7 is stored; 0.2 and 0.3 remain from the read above.
  shortLine >> c;
  EXPECT_EQ(c, Rgb(0.7, 0.2, 0.3));
  EXPECT_TRUE(shortLine.fail());
}

}  // namespace
