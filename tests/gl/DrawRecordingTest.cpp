/*
 * Tests cached drawing by two signs: the number of times the geometry callback ran, which tells a
 * replay from a fresh walk, and a pixel, which shows that the replay still draws. The fixture
 * holds a small context, the counting square and the callback joining them. The on/off switch is
 * static and outlives a test, so teardown turns it back on for the next one.
 */
#include "gl/DrawRecording.h"

#include <gtest/gtest.h>

#include "gl/HeadlessGL.h"

namespace {

// A red square over the whole view; counts how often it was walked.
struct Square {
  int walks = 0;
  void operator()() {
    ++walks;
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
  }
};

DrawKey keyOf(int n) { return DrawKey().add(n); }

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    glClearColor(1, 1, 1, 1);
  }
  void TearDown() override { DrawRecording::enabled = true; }
  bool drawnRed() {
    glFinish();
    HeadlessGL::Rgba p = gl.pixel(4, 4);
    return p.r == 255 && p.g == 0 && p.b == 0;
  }
  HeadlessGL gl{8, 8};
  Square square;
  std::function<void()> emit = [this] { square(); };
};

TEST_F(Recording, replaysWhileTheKeyHoldsAndRecordsAnewWhenItChanges) {
  DrawRecording r;
  struct Step {
    // The last step returns to key 1 and walks a third time: a single recording holds one key, so
    // key 2 has displaced it.
    int key;
    int walksAfter;
  } steps[] = {{1, 1}, {1, 1}, {1, 1}, {2, 2}, {2, 2}, {1, 3}};
  for (const Step& s : steps) {
    // Clearing to white first means that red can only come from this step's draw, not from the one
    // before.
    glClear(GL_COLOR_BUFFER_BIT);
    r.draw(keyOf(s.key), emit);
    EXPECT_EQ(s.walksAfter, square.walks) << "key " << s.key;
    EXPECT_TRUE(drawnRed()) << "key " << s.key;
  }
  r.release();
  EXPECT_TRUE(r.empty());
  EXPECT_FALSE(r.holds(keyOf(1)));
}

TEST_F(Recording, aSetKeepsTheVariantsInUseAndWalksWhenSwitchedOff) {
  DrawRecordingSet set;
  set.draw(keyOf(1), emit);
  set.draw(keyOf(2), emit);
  EXPECT_EQ(2, set.count());
  // Variant 2 is not drawn for two frames and goes; variant 1 is replayed.
  for (int frame = 0; frame < 2; ++frame) {
    DrawRecordingSet::nextFrame();
    set.draw(keyOf(1), emit);
  }
  EXPECT_EQ(1, set.count());
  EXPECT_EQ(2, square.walks);
  // More variants in one frame than places: the one used longest ago makes room.
  for (int k = 10; k < 10 + DrawRecordingSet::kPlaces + 2; ++k) set.draw(keyOf(k), emit);
  EXPECT_EQ(DrawRecordingSet::kPlaces, set.count());
  const int walks = square.walks;
  // This is the last key the loop drew, so a replay is expected and the walk count must stand
  // still.
  set.draw(keyOf(10 + DrawRecordingSet::kPlaces + 1), emit);
  EXPECT_EQ(walks, square.walks) << "the newest variant is kept";
  DrawRecording::enabled = false;
  set.draw(keyOf(10 + DrawRecordingSet::kPlaces + 1), emit);
  EXPECT_EQ(walks + 1, square.walks) << "switched off, every draw walks";
  EXPECT_TRUE(drawnRed());
}

}  // namespace
