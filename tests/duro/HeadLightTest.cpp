/*
 * Checks that a head light goes to the end of a light set, keeps its settings through a write and
 * read, and is refused with -1 by a full set, and that stored indices match positions after a
 * removal.
 */
#include "duro/HeadLight.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(HeadLightTest, ItIsACameraRelativeLightAlongTheViewThatASceneBlockKeeps) {
  LightSet set;
  set.addDefaultLights();
  const int index = addHeadLight(set);
  ASSERT_EQ(index, 3);
  ASSERT_EQ(set.count(), 4);
  EXPECT_TRUE(set.lights[3].cameraRelative);
  EXPECT_TRUE(set.lights[3].on);
  EXPECT_EQ(set.lights[3].type, Light::kDirectional);
  EXPECT_EQ(set.lights[3].direction, Vector3(0, 0, 1));

  std::stringstream block;
  set.write(block);
  LightSet read;
  ASSERT_TRUE(read.read(block));
  ASSERT_EQ(read.count(), 4);
  EXPECT_TRUE(read.lights[3].cameraRelative);
  EXPECT_EQ(read.lights[3].direction, Vector3(0, 0, 1));
  EXPECT_EQ(read.lights[3].diffuse, set.lights[3].diffuse);
}

TEST(HeadLightTest, RemovingALightRenumbersTheLaterOnesAndAFullSetTakesNoHeadLight) {
  LightSet set;
  // One slot stays free for the head light. Red 0.1 * i marks a light by its first position, so
  // 0.3 in slot 2 shows that light 3 moved there.
  for (int i = 0; i < kMostLights - 1; ++i) set.addDirectional(Vector3(i + 1, 0, -1), Rgb(0.1 * i, 0, 0), Rgb(), 1, 0, 0);
  EXPECT_EQ(addHeadLight(set), kMostLights - 1);
  EXPECT_EQ(addHeadLight(set), -1) << "OpenGL has eight lights";
  EXPECT_EQ(set.count(), kMostLights);

  removeLight(set, 2);
  ASSERT_EQ(set.count(), kMostLights - 1);
  for (int i = 0; i < set.count(); ++i) EXPECT_EQ(set.lights[i].index, i);
  EXPECT_EQ(set.lights[2].diffuse, Rgb(0.1 * 3, 0, 0)) << "the next light moved up";
  EXPECT_TRUE(set.lights.last().cameraRelative) << "the head light is still last";
  // Seven lights are left, in slots 0 to 6, so kMostLights - 1 is the first index past the end.
  for (int outside : {-1, kMostLights - 1, 100}) removeLight(set, outside);
  EXPECT_EQ(set.count(), kMostLights - 1);
}

}  // namespace
