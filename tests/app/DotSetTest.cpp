// Dots and dot sets: the defaults of a dot, adding and clearing, and reading
// both forms of the dots file, including files that end early or are damaged.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/DotSet.h"

namespace {

struct ExpectedDot {
  int id;
  Rgb color;
  int group;
  Point3 position;
  Vector3 offset;
};

// The count is asserted first, which leaves this helper on a mismatch, so the loop never indexes
// past the expected dots.
void expectDots(const DotSet& set, const std::vector<ExpectedDot>& expected) {
  ASSERT_EQ(set.num(), static_cast<int>(expected.size()));
  for (int i = 0; i < set.num(); ++i) {
    SCOPED_TRACE("dot " + std::to_string(i));
    EXPECT_EQ(set[i].id, expected[i].id);
    EXPECT_EQ(set[i].color, expected[i].color);
    EXPECT_EQ(set[i].group, expected[i].group);
    EXPECT_EQ(set[i].position, expected[i].position);
    EXPECT_EQ(set[i].offset, expected[i].offset);
  }
}

const Rgb kGrey(0.5, 0.5, 0.5);
const Vector3 kNoOffset(0, 0, 0);

// Only the difference between two ids is checked, because dots made earlier in the same process
// may already have advanced the count.
TEST(DotTest, NewDotsCountUpAndStartGreyUngroupedWithoutOffset) {
  Dot first;
  Dot second;
  EXPECT_EQ(second.id, first.id + 1);
  EXPECT_EQ(second.color, kGrey);
  EXPECT_EQ(second.group, -1);
  EXPECT_EQ(second.offset, kNoOffset);
  Dot copy = second;
  EXPECT_EQ(copy.id, second.id) << "a copy keeps its original's id";
}

TEST(DotSetTest, AddNumbersDotsByIndexUnlessGivenAnIdAndClearEmpties) {
  DotSet set;
  // An id of -1 counts as none given, so this dot gets its index, 0. The third dot gets 2, its
  // index, and not 43: an explicit id does not shift the numbering.
  Dot& marker = set.add(Point3(1, 2, 3), Rgb(0, 0, 1), -1);
  EXPECT_EQ(marker.id, 0);
  set.add(Point3(4, 5, 6), Rgb(1, 0, 0), 42);
  set.add(Point3(7, 8, 9), Rgb(0, 1, 0));
  expectDots(set, {{0, Rgb(0, 0, 1), -1, Point3(1, 2, 3), kNoOffset},
                   {42, Rgb(1, 0, 0), -1, Point3(4, 5, 6), kNoOffset},
                   {2, Rgb(0, 1, 0), -1, Point3(7, 8, 9), kNoOffset}});
  set.clear();
  EXPECT_EQ(set.num(), 0);
  EXPECT_EQ(set.add(Point3(), kGrey).id, 0) << "ids restart from the index after a clear";
}

// The dots are those expected to survive the read, in file order; an empty list means the set must
// end up empty.
struct ReadCase {
  const char* name;
  std::string file;
  std::vector<ExpectedDot> dots;
};

// The cases using this word expect the dot after it to be read correctly, so all 300 characters
// must be consumed as one word.
const std::string kLongWord(300, 'w');

// A positive count announces id, colour, group, position and a closing word per dot; a negative
// one announces only id and position. In "-5 1 1 2 3 2 4 5" dot 1 is complete, but dot 2 has two
// coordinates, so one dot remains. The most negative int has no positive counterpart, so it cannot
// simply be negated. OFFSET must match as a whole word: with more letters attached it closes the
// dot and no offset follows.
const ReadCase kReadCases[] = {
    {"full form with an offset", "2\n1 1 0 0 7 0.0 0.0 0.0 -\n2 0 0 1 7 1.0 2.0 0.5 OFFSET 0.1 0 0 -\n",
     {{1, Rgb(1, 0, 0), 7, Point3(0, 0, 0), kNoOffset},
      {2, Rgb(0, 0, 1), 7, Point3(1, 2, 0.5), Vector3(0.1, 0, 0)}}},
    {"short form", "-2 5 1 2 3 6 4 5 6",
     {{5, kGrey, 0, Point3(1, 2, 3), kNoOffset}, {6, kGrey, 0, Point3(4, 5, 6), kNoOffset}}},
    {"count zero", "0 1 1 0 0 7 0 0 0 -", {}},
    {"empty file", "", {}},
    {"unreadable count", "two 1 1 0 0 7 0 0 0 -", {}},
    {"count beyond int", "99999999999 1 1 0 0 7 0 0 0 -", {}},
    {"negative count beyond the file", "-5 1 1 2 3 2 4 5",
     {{1, kGrey, 0, Point3(1, 2, 3), kNoOffset}}},
    {"most negative count", "-2147483648 1 1 2 3", {{1, kGrey, 0, Point3(1, 2, 3), kNoOffset}}},
    {"huge count", "2000000000 3 1 1 1 4 1 2 3 -", {{3, Rgb(1, 1, 1), 4, Point3(1, 2, 3), kNoOffset}}},
    {"ends inside a dot", "2 1 1 0 0 7 0 0 0 - 2 0 0 1 7 1 2",
     {{1, Rgb(1, 0, 0), 7, Point3(0, 0, 0), kNoOffset}}},
    {"ends before the closing word", "1 1 1 0 0 7 0 0 0", {}},
    {"ends inside an offset", "1 1 1 0 0 7 0 0 0 OFFSET 0.1 0", {}},
    {"ends before the word after the offset", "1 1 1 0 0 7 0 0 0 OFFSET 0.1 0 0", {}},
    {"malformed number", "3 1 1 0 0 7 0 0 0 - 2 0 0 x 7 1 2 3 - 3 0 0 1 7 1 2 3 -",
     {{1, Rgb(1, 0, 0), 7, Point3(0, 0, 0), kNoOffset}}},
    {"long closing words", "2 1 1 0 0 7 0 0 0 " + kLongWord + " 2 0 0 1 7 1 2 3 OFFSET" + kLongWord + " 4",
     {{1, Rgb(1, 0, 0), 7, Point3(0, 0, 0), kNoOffset}, {2, Rgb(0, 0, 1), 7, Point3(1, 2, 3), kNoOffset}}},
    {"long word after an offset", "2 1 1 0 0 7 0 0 0 OFFSET 1 2 3 " + kLongWord + " 2 0 0 1 7 1 2 3 -",
     {{1, Rgb(1, 0, 0), 7, Point3(0, 0, 0), Vector3(1, 2, 3)},
      {2, Rgb(0, 0, 1), 7, Point3(1, 2, 3), kNoOffset}}},
};

TEST(DotSetTest, ReadReplacesTheSetWithTheDotsReadCompletely) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    DotSet set;
    // This also covers the cases that yield no dot: even an unreadable count must empty the set.
    set.add(Point3(9, 9, 9), kGrey);  // whatever was there before is replaced
    std::istringstream file(c.file);
    set.read(file);
    expectDots(set, c.dots);
  }
}

}  // namespace
