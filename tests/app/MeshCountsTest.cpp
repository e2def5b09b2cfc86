// The counts of what the view draws: the text, summed over the visible
// records, and the panel's box that every draw labels with them.

#include <gtest/gtest.h>

#include "SharedUI.h"
#include "app/MeshCounts.h"

namespace {

TEST(MeshCountsText, GroupsDigitsInThreesAndNamesOneAndMany) {
  const struct {
    long long vertices, faces;
    const char* text;
  } cases[] = {
      {0, 0, ""},
      {1, 1, "1 vertex\n1 face"},
      {8, 6, "8 vertices\n6 faces"},
      {999, 1000, "999 vertices\n1 000 faces"},
      {1048576, 2097152, "1 048 576 vertices\n2 097 152 faces"},
      {4000000000LL, 8000000000LL, "4 000 000 000 vertices\n8 000 000 000 faces"},
      {5, 0, "5 vertices\n0 faces"},
  };
  for (const auto& c : cases) EXPECT_EQ(meshCountsText({c.vertices, c.faces}), c.text);
}

using MeshCountsBox = ViewerFixture;

TEST_F(MeshCountsBox, TheBoxCountsTheVisibleRecordsAtEveryDraw) {
  ASSERT_NE(viewer->countsBox, nullptr);
  auto shown = [&] {
    viewer->redraw();
    drawNow();
    return std::string(viewer->countsBox->label() ? viewer->countsBox->label() : "");
  };
  EXPECT_EQ(shown(), "");
  readCube();
  EXPECT_EQ(shown(), "8 vertices\n6 faces");
  viewer->readMesh(MESHVIEW_TESTDATA "/meshes/cube_quad.m", true);
  EXPECT_EQ(shown(), "16 vertices\n12 faces");
  viewer->scene.records[0].visible = false;
  EXPECT_EQ(shown(), "8 vertices\n6 faces");
}

}  // namespace
