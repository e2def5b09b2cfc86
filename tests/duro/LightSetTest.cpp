/*
 * Checks the text form of a LightSet by writing sets to strings, reading blocks back and comparing
 * fields or the rewritten text. Reading works on an existing set: the header replaces the set's
 * own values, and the lights then overwrite the list one by one. Most tests therefore start from
 * the three default lights, so that leftovers would show.
 */
#include "duro/LightSet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The header holds the ambient colour, the local viewer flag and the light count. Each light then
// gives position, direction, type letter, spot exponent, cutoff, three attenuation factors, the on
// and camera-relative flags, diffuse and specular. The line breaks come before the colours, so a
// light's colours start the next line.
const char kDefaultBlock[] =
    "LIGHTS\n"
    "0.2 0.2 0.2  t 3\n"
    "-1 -1 0.5 0.666667 0.666667 -0.333333 d 1 180 1 0 0 t f\n"
    "0.5 0.5 0.5  0 0 0  1 1 -0.5 -0.666667 -0.666667 0.333333 d 1 180 1 0 0 t f\n"
    "0.5 0.5 0.5  0 0 0  1 1.2 1.25 -0.529813 -0.529813 -0.662266 s 1 90 1 0 0 t f\n"
    "0.5 0.5 0.5  0.5 0.5 0.5  LIGHTSEND\n";

std::string written(const LightSet& set) {
  std::ostringstream os;
  set.write(os);
  return os.str();
}

LightSet defaultSet() {
  LightSet set;
  set.addDefaultLights();
  return set;
}

}  // namespace

TEST(LightSetTest, DefaultLightsWriteTheKnownBlock) {
  LightSet set = defaultSet();
  EXPECT_EQ(set.count(), 3);
  EXPECT_EQ(set.countOn(), 3);
  EXPECT_EQ(set.lights[2].index, 2);
  EXPECT_EQ(written(set), kDefaultBlock);
}

TEST(LightSetTest, BlockRoundTripsAndReplacesTheList) {
  // Read over a set with more lights than the block: the block's three remain.
  LightSet set = defaultSet();
  set.addDirectional(Vector3(0, 0, 1), Rgb(1, 1, 1), Rgb(1, 1, 1), 1, 0, 0);
  set.localViewer = false;
  std::istringstream is(std::string(kDefaultBlock) + "next");
  EXPECT_TRUE(set.read(is));
  EXPECT_EQ(set.count(), 3);
  EXPECT_TRUE(set.localViewer);
  // Numbers are written with six significant digits, so 2/3 comes back as 0.666667 and not as the
  // same double. The text is still identical after a round trip, which is why text is compared.
  EXPECT_EQ(written(set), kDefaultBlock);
  std::string rest;
  is >> rest;
  EXPECT_EQ(rest, "next");

  // A light switched off and fixed to the camera keeps both flags.
  set.lights[1].on = false;
  set.lights[1].cameraRelative = true;
  LightSet copy;
  std::istringstream again(written(set));
  EXPECT_TRUE(copy.read(again));
  EXPECT_EQ(copy.countOn(), 2);
  EXPECT_TRUE(copy.lights[1].cameraRelative);
  EXPECT_EQ(copy.lights[1].index, 1);
  EXPECT_EQ(written(copy), written(set));
}

TEST(LightSetTest, ValuesAreStoredAsRead) {
  LightSet set = defaultSet();  // light 0 is directional, light 2 a spot
  std::istringstream is(
      "LIGHTS 0.1 0.2 0.3 f 2\n"
      "0 0 2 0 0 5 q 300 120 1 0.5 0.25 f t 1 0 0 0 1 0\n"
      "1 2 3 0 -1 0 p 1 180 1 0 0 t f 0.5 0.5 0.5 0 0 0\n"
      "LIGHTSEND\n");
  EXPECT_TRUE(set.read(is));
  ASSERT_EQ(set.count(), 2);
  EXPECT_EQ(set.ambient, Rgb(0.1, 0.2, 0.3));
  EXPECT_FALSE(set.localViewer);
  const Light& odd = set.lights[0];
  EXPECT_EQ(odd.type, Light::kDirectional);  // an unknown letter keeps the type
  EXPECT_EQ(odd.direction, Vector3(0, 0, 5));  // not normalised
  EXPECT_EQ(odd.spotExponent, 300);            // not clamped
  EXPECT_EQ(odd.spotCutoff, 120);
  EXPECT_EQ(odd.quadraticAttenuation, 0.25);
  EXPECT_FALSE(odd.on);
  EXPECT_TRUE(odd.cameraRelative);
  EXPECT_EQ(odd.specular, Rgb(0, 1, 0));
  EXPECT_EQ(set.lights[1].type, Light::kPoint);
  EXPECT_EQ(set.lights[1].position, Point3(1, 2, 3));
}

TEST(LightSetTest, BadBlocksAreBoundedAndKeepWhatIsSound) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    int count;          // lights afterwards
    bool keepsAmbient;  // the default (0.2, 0.2, 0.2)
  };
  // A header that cannot be read in full leaves the set untouched: three lights and the old
  // ambient. After a good header the new ambient stays, and only lights read completely are kept,
  // so a failure in the first leaves 0. A negative count acts as 0. The huge count must fail at
  // the missing second light without room being made for two billion.
  const Case cases[] = {
      {"empty stream", "", false, 3, true},
      {"header cut short", "LIGHTS 0.1 0.1", false, 3, true},
      {"count is not a number", "LIGHTS 0.1 0.1 0.1 t x", false, 3, true},
      {"negative count", "LIGHTS 0.1 0.1 0.1 t -4 LIGHTSEND\n", true, 0, false},
      {"zero lights", "LIGHTS 0.1 0.1 0.1 f 0 LIGHTSEND\n", true, 0, false},
      {"huge count, one light",
       "LIGHTS 0.1 0.1 0.1 t 2000000000 1 1 1 0 0 1 d 1 180 1 0 0 t f 1 1 1 1 1 1 LIGHTSEND\n", false, 1, false},
      {"count beyond int", "LIGHTS 0.1 0.1 0.1 t 99999999999999999999999", false, 3, true},
      {"light cut short", "LIGHTS 0.1 0.1 0.1 t 2 1 1 1 0 0 1 d 1 180 1 0 0 t f 1 1 1 1 1 1 5 5", false, 1, false},
      {"bad number in a light", "LIGHTS 0.1 0.1 0.1 t 1 1 1 1 0 0 1 d one 180 1 0 0 t f 1 1 1 1 1 1", false, 0,
       false},
  };
  for (const Case& c : cases) {
    LightSet set = defaultSet();
    std::istringstream is(c.text);
    EXPECT_EQ(set.read(is), c.ok) << c.name;
    EXPECT_EQ(set.count(), c.count) << c.name;
    EXPECT_EQ(set.ambient == Rgb(0.2, 0.2, 0.2), c.keepsAmbient) << c.name;
  }
}

TEST(LightSetTest, LongClosingWordIsSkippedWhole) {
  LightSet set;
  // The closing word is not compared with LIGHTSEND, but it must be consumed to its end, or the 7
  // could not be read next.
  std::istringstream is("LIGHTS 0.1 0.1 0.1 t 0 " + std::string(5000, 'E') + "\n7");
  EXPECT_TRUE(set.read(is));
  int next = 0;
  is >> next;
  EXPECT_EQ(next, 7);
}
