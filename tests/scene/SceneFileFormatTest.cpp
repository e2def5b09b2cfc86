/*
 * Checks the text form of scene records: sixteen transform numbers written row by row from
 * column-major storage, and names read as tokens into fixed buffers. The transform tests compare
 * exact text, then a round trip, then input that breaks off. The token and name tests probe the
 * length limits on both sides.
 */
#include "scene/SceneFileFormat.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(TransformRows, AreWrittenRowByRowWithTheBlanksOfTheFile) {
  Matrix4 m = Matrix4::translation(Vector3(1.5, -2, 3));
  m[4] = 0.25;  // row 0, column 1
  std::ostringstream os;
  writeTransformRows(os, m);
  EXPECT_EQ(os.str(), "1 0.25 0 1.5   0 1 0 -2   0 0 1 3   0 0 0 1   \n");
}

TEST(TransformRows, ReadBackInTheSameOrderAndAcceptAnyWhiteSpace) {
  Matrix4 m;
  // Sixteen different values expose a swap of rows and columns; halves print exactly, so the
  // comparison below can be exact.
  for (int i = 0; i < 16; ++i) m[i] = i + 0.5;
  std::ostringstream os;
  writeTransformRows(os, m);
  std::string text = os.str();
  for (char& c : text)
    if (c == ' ') c = '\n';
  std::istringstream is(text);
  Matrix4 back;
  EXPECT_TRUE(readTransformRows(is, back));
  EXPECT_EQ(back, m);
}

TEST(TransformRows, AMissingNumberKeepsTheRestAndFails) {
  std::istringstream is("2 0 0 7  0 2 0 x");
  Matrix4 m;
  EXPECT_FALSE(readTransformRows(is, m));
  EXPECT_EQ(m[0], 2);
  EXPECT_EQ(m[12], 7);
  // The eighth number is row 1, column 3, stored at 3 * 4 + 1 = 13; reading stops at the x, so
  // m[15] keeps its initial 1.
  EXPECT_EQ(m[13], 0);  // not read: stays as it was
  EXPECT_EQ(m[15], 1);
}

TEST(BoundedToken, ReadsOneTokenAndStopsAtItsEnd) {
  std::istringstream is("  \n meshes/cube.m\n1 0");
  char buf[16];
  EXPECT_EQ(readBoundedToken(is, buf, sizeof buf), TokenRead::kOk);
  EXPECT_STREQ(buf, "meshes/cube.m");
  int next = 0;
  is >> next;
  EXPECT_EQ(next, 1);
}

TEST(BoundedToken, ATokenThatDoesNotFitIsRefusedWithoutOverrun) {
  char buf[8];
  // Seven characters and the terminating null fill the eight bytes exactly.
  std::istringstream fits("1234567 rest");
  EXPECT_EQ(readBoundedToken(fits, buf, sizeof buf), TokenRead::kOk);
  EXPECT_STREQ(buf, "1234567");
  std::istringstream tooLong("12345678 rest");
  EXPECT_EQ(readBoundedToken(tooLong, buf, sizeof buf), TokenRead::kTooLong);
  EXPECT_STREQ(buf, "");
  // The end of the stream closes a token just as a blank does.
  std::istringstream atEnd("last");
  EXPECT_EQ(readBoundedToken(atEnd, buf, sizeof buf), TokenRead::kOk);
  EXPECT_STREQ(buf, "last");
  std::istringstream empty("   ");
  EXPECT_EQ(readBoundedToken(empty, buf, sizeof buf), TokenRead::kEnd);
  EXPECT_TRUE(empty.fail());
}

TEST(RecordNames, OnlyNamesTheTokenReaderGivesBackAreReadable) {
  EXPECT_EQ(unreadableNameReason("meshes/cube.m"), nullptr);
  EXPECT_EQ(unreadableNameReason(std::string(1018, 'n').c_str()), nullptr);
  EXPECT_EQ(unreadableNameReason("my mesh.m"), nullptr);  // written in quotes
  EXPECT_STREQ(unreadableNameReason(""), "is empty");
  EXPECT_STREQ(unreadableNameReason("a\nb"), "contains a line end");
  EXPECT_STREQ(unreadableNameReason("a\rb"), "contains a line end");
  EXPECT_STREQ(unreadableNameReason(std::string(1019, 'n').c_str()), "is longer than 1018 characters");
}

}  // namespace
