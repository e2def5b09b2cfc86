/*
 * Checks how driver capabilities become rendering choices. Some tests let the probe fill the
 * object from a headless context, others set the flags by hand to reach combinations that context
 * does not offer. Flags and depth bits lead to depth steps, and configure turns these into a
 * shadow path, printed messages and a polygon offset left in the context, which the tests read
 * back from OpenGL. The depth bits must therefore be set before configure runs.
 */
#include "gl/GLCaps.h"

#include <gtest/gtest.h>

#include <string>

#include "gl/GLProcAddress.h"
#include "gl/HeadlessGL.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(GLCapsTest, VersionStrings) {
  struct Case {
    const char* version;
    bool ok;
  };
  // The limit lies between 1.1 and 1.2. Text after the number does no harm, but a missing minor
  // number, an empty string, letters or a null pointer all count as too old.
  const Case cases[] = {{"1.1 Mesa", false}, {"1.2", true}, {"2.0", true}, {"4.5 (Compatibility Profile) Mesa", true},
                        {"1", false},        {"", false},   {"x.y", false}, {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(parseGLVersion(c.version), c.ok) << (c.version ? c.version : "(null)");
}

// No context is created here, so these values must come from construction alone.
TEST(GLCapsTest, DefaultsBeforeTheProbe) {
  GLCaps caps;
  EXPECT_FALSE(caps.hasMultitexture || caps.hasRegisterCombiners || caps.hardwareShadows);
  EXPECT_EQ(caps.depthReadType, GLenum(GL_UNSIGNED_SHORT));
  EXPECT_EQ(caps.depthTextureFormat, GLenum(GL_DEPTH_COMPONENT16_SGIX));
  EXPECT_EQ(caps.shadowFilter, GLenum(GL_LINEAR));
  EXPECT_EQ(caps.fallbackReadType, GLenum(GL_UNSIGNED_BYTE));
  EXPECT_EQ(caps.offsetUnits8, 2);
  EXPECT_EQ(caps.offsetUnits16, 6);
  EXPECT_EQ(caps.offsetUnits24, 8);
  EXPECT_FLOAT_EQ(caps.polygonOffsetFactor, 1.1f);
}

TEST(GLCapsTest, ProbeReportsThisDriverTruthfully) {
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  GLCaps caps;
  // gtest allows one stdout capture at a time, so each one has to be collected before the next
  // begins.
  CaptureStdout();
  caps.probe();
  EXPECT_EQ(GetCapturedStdout(), "Checking extensions\ndepth buffer precision = 24\n");

  EXPECT_TRUE(caps.glVersionOk);
  EXPECT_TRUE(caps.hasMultitexture);
  EXPECT_TRUE(caps.hasEnvCombine);
  EXPECT_TRUE(caps.hasSeparateSpecular);
  EXPECT_TRUE(caps.hasTextureRectangle);
  EXPECT_TRUE(caps.hasBorderClamp);
  EXPECT_TRUE(caps.hasEdgeClamp);
  EXPECT_FALSE(caps.hasRegisterCombiners);
  EXPECT_FALSE(caps.hasDepthTexture);
  GLint rectangle = 0;
  // The limit differs between drivers, so it is compared with what OpenGL itself reports and not
  // with a fixed number.
  glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_NV, &rectangle);
  EXPECT_EQ(caps.maxRectangleSize, rectangle);
  EXPECT_GT(caps.maxRectangleSize, 512);

  EXPECT_EQ(caps.depthBits, 24);
  EXPECT_EQ(caps.depthReadType, GLenum(GL_UNSIGNED_INT));
  EXPECT_EQ(caps.depthTextureFormat, GLenum(GL_DEPTH_COMPONENT24_SGIX));
  EXPECT_EQ(caps.fallbackReadType, GLenum(GL_UNSIGNED_BYTE));
  // A step is one unit of a shallower depth format counted in units of the real buffer: 1 << (24 -
  // 8) = 65536 for 8 bits, 1 << (24 - 16) = 256 for 16 bits and 1 for 24 bits.
  EXPECT_EQ(caps.depthStep8, 1 << 16);
  EXPECT_EQ(caps.depthStep16, 1 << 8);
  EXPECT_EQ(caps.depthStep24, 1);
  EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));

  // Env-combine alone: accepted, without the hardware path; the offset uses
  // the 8-bit fallback scaled to the 24-bit buffer.
  CaptureStdout();
  EXPECT_TRUE(caps.configure(false));
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_FALSE(caps.hardwareShadows);
  GLfloat factor = 0, units = 0;
  glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
  EXPECT_FLOAT_EQ(factor, 1.1f);
  // 2 units for 8 bits times the step of 65536 gives 131072.
  EXPECT_FLOAT_EQ(units, 131072.0f);
}

TEST(GLCapsTest, ConfigureChoosesThePathAndTheOffset) {
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  const std::string needOne =
      "I require one of the following OpenGL extensions to work:\n"
      "  GL_EXT_texture_env_combine\n"
      "  GL_NV_register_combiners\n";
  const std::string forcing = "Forcing use of GL_EXT_texture_env_combine.\n";
  const std::string hardware = "Hardware shadow mapping support.\n";
  struct Case {
    const char* name;
    bool combiners, envCombine, depthTexture, separateSpecular;
    int depthBits;
    bool force;
    bool result;
    std::string output;
    bool hardwareShadows;
    float units;  // 0: the offset is left as it was
  };
  // On the hardware path the units are 8 for 24 bits and 6 for 16 bits; a 32-bit buffer scales the
  // 24-bit value by 1 << 8, so 8 * 256 = 2048. Losing separate specular alone drops that path, and
  // the 16-bit offset is scaled instead: 6 * 256 = 1536. Env-combine alone uses the 8-bit offset,
  // which in a 16-bit buffer gives 2 * 256 = 512.
  const Case cases[] = {
      {"all, 24 bits", true, false, true, true, 24, false, true, hardware, true, 8},
      {"all, 16 bits", true, false, true, true, 16, false, true, hardware, true, 6},
      {"all, 32 bits", true, false, true, true, 32, false, true, hardware, true, 2048},
      {"no separate specular", true, false, true, false, 24, false, true, "", false, 6 * 256},
      {"env-combine only", false, true, false, false, 16, false, true, "", false, 2 * 256},
      {"nothing", false, false, true, true, 24, false, false, needOne, false, 0},
      {"forced without env-combine", true, false, true, true, 24, true, false,
       forcing + "I require the GL_EXT_texture_env_combine OpenGL extension to work\n", false, 0},
      {"forced with env-combine", false, true, false, false, 24, true, true, forcing, false, 131072},
  };
  for (const Case& c : cases) {
    GLCaps caps;
    caps.hasRegisterCombiners = c.combiners;
    caps.hasEnvCombine = c.envCombine;
    caps.hasDepthTexture = c.depthTexture;
    caps.hasSeparateSpecular = c.separateSpecular;
    caps.setDepthBits(c.depthBits);
    // The context is shared by all cases and keeps its offset, so it is zeroed here; otherwise a
    // rejected configuration would show the values of the case before.
    glPolygonOffset(0, 0);
    CaptureStdout();
    EXPECT_EQ(caps.configure(c.force), c.result) << c.name;
    EXPECT_EQ(GetCapturedStdout(), c.output) << c.name;
    EXPECT_EQ(caps.hardwareShadows, c.hardwareShadows) << c.name;
    GLfloat factor = 0, units = 0;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_FLOAT_EQ(units, c.units) << c.name;
    EXPECT_FLOAT_EQ(factor, c.units == 0 ? 0.0f : 1.1f) << c.name;
  }
}

// A format deeper than the buffer gets step 1, as a negative shift would make no sense: 24 bits
// against 16 here, and 8 against 4 below.
TEST(GLCapsTest, DepthStepsForShallowBuffers) {
  GLCaps caps;
  caps.setDepthBits(16);
  EXPECT_EQ(caps.depthStep8, 256);
  EXPECT_EQ(caps.depthStep16, 1);
  EXPECT_EQ(caps.depthStep24, 1);
  EXPECT_EQ(caps.depthReadType, GLenum(GL_UNSIGNED_SHORT));
  caps.setDepthBits(4);
  EXPECT_EQ(caps.depthStep8, 1);
}

TEST(GLCapsTest, ClampModePrefersBorderThenEdge) {
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  struct Case {
    bool border, edge;
    GLint mode;
  };
  const Case cases[] = {{true, true, GL_CLAMP_TO_BORDER_ARB}, {false, true, GL_CLAMP_TO_EDGE_EXT}, {false, false, GL_CLAMP}};
  for (const Case& c : cases) {
    GLCaps caps;
    caps.hasBorderClamp = c.border;
    caps.hasEdgeClamp = c.edge;
    // Wrap modes belong to the texture bound to the target, so the bind above must come first. A
    // new texture starts with GL_REPEAT, which none of the cases expects.
    caps.setClampMode(GL_TEXTURE_2D);
    GLint s = 0, t = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
    EXPECT_EQ(s, c.mode);
    EXPECT_EQ(t, c.mode);
  }
  glDeleteTextures(1, &texture);
}

TEST(GLCapsTest, EntryPointsWorkAndCombinersNeedTheirExtension) {
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  GLCaps caps;
  caps.loadEntryPoints();
  ASSERT_NE(caps.entry.glActiveTextureARB, nullptr);
  EXPECT_NE(caps.entry.glMultiTexCoord2dvARB, nullptr);
  // The combiner flag is still false at the first load, so these entries stay null.
  EXPECT_EQ(caps.entry.glCombinerInputNV, nullptr);
  EXPECT_EQ(caps.entry.glFinalCombinerInputNV, nullptr);

  caps.entry.glActiveTextureARB(GL_TEXTURE1_ARB);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE1_ARB);
  const double coordinate[2] = {0.25, 0.75};
  caps.entry.glMultiTexCoord2dvARB(GL_TEXTURE1_ARB, coordinate);
  GLfloat current[4] = {};
  // This query answers for the active texture unit, so unit 1 must stay selected until the
  // coordinates have been read.
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, current);
  EXPECT_FLOAT_EQ(current[0], 0.25f);
  EXPECT_FLOAT_EQ(current[1], 0.75f);
  caps.entry.glActiveTextureARB(GL_TEXTURE0_ARB);

  // A second call keeps the table as it is.
  caps.hasRegisterCombiners = true;
  caps.loadEntryPoints();
  // Setting the flag after the first load has no effect: the extension flags must be right before
  // the table is filled.
  EXPECT_EQ(caps.entry.glCombinerInputNV, nullptr);
}

// Without an offscreen context current the lookup goes through GLX, which
// answers for any name without a display.
TEST(GLCapsTest, LookupWithoutAContextUsesTheWindowSystem) {
  EXPECT_NE(getGLProcAddress("glActiveTextureARB"), nullptr);
  EXPECT_EQ(getGLProcAddress(nullptr), nullptr);
}
