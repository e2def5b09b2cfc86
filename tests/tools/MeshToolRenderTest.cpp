// meshtool render: pictures compared with references, pixel checks that need
// no reference, and the tool's errors.
//
// Each reference in tests/tools/images/ is rendered again with meshtool render
// at 120 x 132 pixels and compared pixel by pixel: a pixel differs when one of
// its channels is off by more than 8, and at most 0.5% of the pixels may
// differ. On a failure the new picture (NAME.png) and a difference image
// (NAME-diff.png: differing pixels red over a faded reference) are written to
// tests/tools/image-output/ in the build folder.
//
// After an intended change to the drawing, write the references anew with
//   MESHVIEW_UPDATE_IMAGES=1 ctest --test-dir build -R RenderImages
// and look at every changed picture before committing it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "camera/Camera.h"
#include "tools/PngImage.h"
#include "io/PngWriter.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 132;
constexpr int kChannelTolerance = 8;
constexpr double kDifferingShare = 0.005;

const std::string kTestData = MESHVIEW_TESTDATA;
const std::string kImages = std::string(MESHVIEW_SOURCE_DIR) + "/tests/tools/images/";
const std::string kScenes = std::string(MESHVIEW_SOURCE_DIR) + "/tests/tools/scenes/";

std::string outputDir() {
  std::string dir = std::string(MESHVIEW_BINARY_DIR) + "/tests/tools/image-output/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string slurp(const std::string& path) {
  std::ifstream is(path, std::ios::binary);
  std::ostringstream s;
  s << is.rdbuf();
  return s.str();
}

// The running test's name as a file name, so that tests run side by side
// keep to their own files.
std::string testTag() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(tag.begin(), tag.end(), '/', '_');
  return tag;
}

struct RenderRun {
  int status = -1;
  std::string err;  // standard error only; the probe and the scene reader talk on standard output
};

// meshtool render ARGS, run in folder: mesh names in scene files resolve
// against the working folder, as they do for the viewer. By default that is
// the test data folder, so "meshes/bunny.m" names a test mesh.
RenderRun render(const std::string& args, const std::string& folder = kTestData) {
  std::string errPath = outputDir() + testTag() + ".err";
  std::string cmd =
      "cd '" + folder + "' && '" + MESHTOOL_PATH + "' render " + args + " >/dev/null 2>'" + errPath + "'";
  RenderRun r;
  int s = std::system(cmd.c_str());
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  r.err = slurp(errPath);
  std::remove(errPath.c_str());
  return r;
}

// Renders at the test size into the output folder and reads the picture back.
RgbImage renderImage(const std::string& options, const std::string& input, const std::string& name,
                     const std::string& folder = kTestData) {
  std::string path = outputDir() + name + ".png";
  RenderRun r = render("--size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " " + options +
                           " " + input + " '" + path + "'",
                       folder);
  EXPECT_EQ(0, r.status) << r.err;
  RgbImage image;
  std::string error;
  EXPECT_TRUE(readPng(path, image, error)) << error;
  return image;
}

// Pixels whose largest channel difference exceeds the tolerance; diff gets
// them in red over a faded copy of the reference.
int countDifferingPixels(const RgbImage& reference, const RgbImage& rendered,
                         std::vector<std::uint8_t>& diff) {
  int differing = 0;
  diff.assign(reference.rgb.size(), 0);
  for (std::size_t i = 0; i < reference.rgb.size(); i += 3) {
    int worst = 0;
    for (int c = 0; c < 3; ++c)
      worst = std::max(worst, std::abs(int(reference.rgb[i + c]) - int(rendered.rgb[i + c])));
    if (worst > kChannelTolerance) {
      ++differing;
      diff[i] = 255;
    } else {
      for (int c = 0; c < 3; ++c) diff[i + c] = std::uint8_t(191 + reference.rgb[i + c] / 4);
    }
  }
  return differing;
}

struct ImageCase {
  const char* name;  // the reference is images/NAME.png
  const char* options;
  const char* input;  // a test mesh ("meshes/..."), or one of our scenes (".sc")
  bool inScenes;      // run in scenes/, where the checker cube's files are
};

// Our scenes: the cube and the bunny placed side by side under the default
// lights (meshes from the test data); a cube with a 64 x 64 checker texture
// of 2-texel squares and corner alphas of 0.6 under one light at the eye; the same cube in front of a
// backdrop, lit from the upper left so that its shadow falls on it.
const char kScene[] = "cube_and_bunny.sc";

const ImageCase kImageCases[] = {
    {"scene_plain", "", kScene, false},
    {"scene_edges", "--edges", kScene, false},
    {"scene_flat", "--flat", kScene, false},
    {"scene_no_lighting", "--no-lighting", kScene, false},
    {"scene_duro_lights", "--duro --lights", kScene, false},
    {"checker_texture", "--texture", "checker_cube.sc", true},
    {"checker_mipmap", "--texture --mipmap", "checker_cube.sc", true},
    {"checker_blend", "--texture --blend", "checker_cube.sc", true},
    {"backdrop_unshadowed", "", "cube_shadow.sc", true},
    {"backdrop_shadowed", "--shadows", "cube_shadow.sc", true},
    {"bunny_mesh", "", "meshes/bunny.m", false},
    {"torus_duro", "--duro", "meshes/double-torus-example.m", false},
    {"fandisk_flat", "--flat", "meshes/fandisk.m", false},
    {"torus_edges_only", "--no-shading --edges", "meshes/double-torus-example.m", false},
};

// Test names and failure messages show the case by its name.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class RenderImages : public testing::TestWithParam<ImageCase> {};

TEST_P(RenderImages, matchReference) {
  const ImageCase& c = GetParam();
  bool scene = std::strstr(c.input, ".sc") != nullptr;
  std::string input = scene ? "'" + kScenes + c.input + "'" : std::string(c.input);
  RgbImage rendered = renderImage(c.options, input, c.name, c.inScenes ? kScenes : kTestData);
  ASSERT_EQ(kWidth, rendered.width);
  ASSERT_EQ(kHeight, rendered.height);
  std::string renderedPath = outputDir() + c.name + ".png";
  std::string referencePath = kImages + c.name + ".png";

  const char* update = std::getenv("MESHVIEW_UPDATE_IMAGES");
  if (update && std::strcmp(update, "1") == 0) {
    std::error_code ec;
    std::filesystem::copy_file(renderedPath, referencePath, std::filesystem::copy_options::overwrite_existing,
                               ec);
    ASSERT_FALSE(ec) << "cannot write " << referencePath << ": " << ec.message();
    std::cout << "wrote " << referencePath << '\n';
    return;
  }

  RgbImage reference;
  std::string error;
  ASSERT_TRUE(readPng(referencePath, reference, error))
      << error << "\nthe new picture is " << renderedPath
      << "; MESHVIEW_UPDATE_IMAGES=1 makes it the reference";
  ASSERT_EQ(reference.width, rendered.width);
  ASSERT_EQ(reference.height, rendered.height);
  std::vector<std::uint8_t> diff;
  int differing = countDifferingPixels(reference, rendered, diff);
  int allowed = int(kDifferingShare * kWidth * kHeight);
  if (differing > allowed) {
    std::string diffPath = outputDir() + c.name + "-diff.png";
    writePng(diffPath.c_str(), kWidth, kHeight, 3, diff.data());
    ADD_FAILURE() << differing << " pixels differ from " << referencePath << " (at most " << allowed
                  << " may)\nrendered: " << renderedPath << "\ndifference: " << diffPath;
  }
}

INSTANTIATE_TEST_SUITE_P(References, RenderImages, testing::ValuesIn(kImageCases),
                         [](const testing::TestParamInfo<ImageCase>& info) {
                           return std::string(info.param.name);
                         });

// The default lights of a new scene, as a scene file carries them.
const char kDefaultLights[] =
    "LIGHTS\n0.2 0.2 0.2  t 3\n"
    "-1 -1 0.5 0.666667 0.666667 -0.333333 d 1 180 1 0 0 t f\n"
    "0.5 0.5 0.5  0 0 0  1 1 -0.5 -0.666667 -0.666667 0.333333 d 1 180 1 0 0 t f\n"
    "0.5 0.5 0.5  0 0 0  1 1.2 1.25 -0.529813 -0.529813 -0.662266 s 1 90 1 0 0 t f\n"
    "0.5 0.5 0.5  0.5 0.5 0.5  LIGHTSEND\n";

// The reset camera of the test picture's size, and a scene seen through it:
// the cube of side 2 scaled to side 1.2 with its centre up and to the right of
// the image centre.
class CubeThroughResetCamera : public testing::Test {
 protected:
  static constexpr double kHalf = 0.6;
  const Point3 centre{2, 1.5, 0};

  void SetUp() override {
    camera.setSize(kWidth, kHeight);
    camera.setNearFar(0.001, 1000);
    std::ofstream os(scenePath, std::ios::binary);
    os << kDefaultLights;
    camera.write(os);
    os << "1\nmeshes/cube_quad.m\n"
       << kHalf << " 0 0 " << centre.x << "   0 " << kHalf << " 0 " << centre.y << "   0 0 " << kHalf << " "
       << centre.z << "   0 0 0 1   \n0.5 0.5 0.5  ";
  }

  // Whether the pixel that centre + offset projects to is white.
  bool whiteAt(const RgbImage& image, const Vector3& offset) const {
    Point3 ndc = transformPoint(camera.complete, centre + offset);
    int x = int((ndc.x + 1) / 2 * kWidth);
    int y = kHeight - 1 - int((ndc.y + 1) / 2 * kHeight);
    EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << ", " << y;
    return image.isWhite(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
  }

  Camera camera;
  std::string scenePath = outputDir() + testTag() + ".sc";
};

TEST_F(CubeThroughResetCamera, landsWhereTheProjectionSays) {
  RgbImage image = renderImage("", "'" + scenePath + "'", "cube_projection");
  ASSERT_EQ(kWidth, image.width);
  EXPECT_FALSE(whiteAt(image, {0, 0, 0})) << "the centre";
  // The front face (z = +half) makes the outline on the right and at the top;
  // 0.25 is three to four pixels there.
  EXPECT_FALSE(whiteAt(image, {kHalf - 0.25, kHalf - 0.25, kHalf})) << "the front face's upper right";
  EXPECT_TRUE(whiteAt(image, {kHalf + 0.25, 0, kHalf})) << "right of the cube";
  EXPECT_TRUE(whiteAt(image, {0, kHalf + 0.25, kHalf})) << "above the cube";
  EXPECT_TRUE(whiteAt(image, {-2 * centre.x, -2 * centre.y, 0})) << "mirrored through the image centre";
  EXPECT_TRUE(image.isWhite(0, 0));
  EXPECT_TRUE(image.isWhite(kWidth - 1, kHeight - 1));
}

// The brightest pixel of the mesh (the background is pure white) as r + g + b.
int brightestMeshPixel(const RgbImage& image) {
  int best = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!image.isWhite(x, y)) {
        const std::uint8_t* p = image.at(x, y);
        best = std::max(best, p[0] + p[1] + p[2]);
      }
  return best;
}

TEST_F(CubeThroughResetCamera, withoutSpecularLightTheHighlightGoes) {
  int lit = brightestMeshPixel(renderImage("", "'" + scenePath + "'", "cube_specular"));
  int matte = brightestMeshPixel(renderImage("--no-specular", "'" + scenePath + "'", "cube_matte"));
  ASSERT_GT(matte, 0) << "the cube is drawn";
  EXPECT_GT(lit, matte + 15) << "brightest " << lit << " with, " << matte << " without specular light";
}

bool allWhite(const RgbImage& image) {
  return std::all_of(image.rgb.begin(), image.rgb.end(), [](std::uint8_t b) { return b == 255; });
}

// The switches that no reference shows, each against the picture without it.
TEST(MeshToolRender, switchesWithoutReference) {
  enum Expect { kAllWhite, kDrawn, kChanged };
  std::string repeated;  // more options than there are switches
  for (int i = 0; i < 40; ++i) repeated += "--edges ";
  struct Case {
    const char* options;
    const char* input;
    Expect expect;
  } cases[] = {
      {"--no-mesh", "meshes/bunny.m", kAllWhite},
      {"--no-shading", "meshes/bunny.m", kAllWhite},  // no faces, and no edges or normals asked for
      {"--no-mesh --duro", "meshes/bunny.m", kDrawn},
      {"--no-mesh --lights", "meshes/bunny.m", kDrawn},
      {"--normals", "meshes/bunny.m", kChanged},
      {"--vertex-color", "SCENE", kChanged},  // the scene's meshes carry the reader's own vertex colour
      {"--no-vertex-color --vertex-color", "SCENE", kChanged},  // the last one counts
      {repeated.c_str(), "meshes/bunny.m", kChanged},
  };
  const std::string scene = "'" + kScenes + "cube_and_bunny.sc'";
  for (const Case& c : cases) {
    std::string input = std::strcmp(c.input, "SCENE") == 0 ? scene : std::string(c.input);
    RgbImage image = renderImage(c.options, input, testTag());
    ASSERT_EQ(kWidth * kHeight * 3, int(image.rgb.size())) << c.options;
    if (c.expect == kChanged) {
      RgbImage plain = renderImage("", input, testTag() + "_plain");
      EXPECT_FALSE(image.rgb == plain.rgb) << c.options;
    } else {
      EXPECT_EQ(c.expect == kAllWhite, allWhite(image)) << c.options;
    }
  }
}

// A quad whose vertices all carry (0.2, 0.6, 0.9) in the file's colour
// header, drawn without lighting: the picture shows that colour.
TEST(MeshToolRender, vertexColoursWithoutLightingShowTheVertexColour) {
  RgbImage image = renderImage("--vertex-color --no-lighting", "colour_quad.m", testTag(), kScenes);
  ASSERT_EQ(kWidth * kHeight * 3, int(image.rgb.size()));
  const std::uint8_t* p = image.at(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(p[0], 0.2 * 255, 2);
  EXPECT_NEAR(p[1], 0.6 * 255, 2);
  EXPECT_NEAR(p[2], 0.9 * 255, 2);
}

// The room scene with shadows and textures: mip mapping keeps the spot
// light's glow on the back wall, whose patch at (270, 150) stays as bright as
// without mip maps.
TEST(MeshToolRender, mipMappingKeepsTheShadowedLightsOfTheRoom) {
  const std::string sourceDir = MESHVIEW_SOURCE_DIR;
  auto wallGrey = [&](const std::string& options) {
    const std::string path = outputDir() + testTag() + ".png";
    RenderRun r = render(options + " meshes/room.sc '" + path + "'", sourceDir);
    EXPECT_EQ(0, r.status) << r.err;
    RgbImage image;
    std::string error;
    EXPECT_TRUE(readPng(path, image, error)) << error;
    if (image.width < 276 || image.height < 156) return -1.0;
    double sum = 0;
    int n = 0;
    for (int y = 145; y <= 155; ++y)
      for (int x = 265; x <= 275; ++x, ++n) {
        const std::uint8_t* p = image.at(x, y);
        sum += (p[0] + p[1] + p[2]) / (3 * 255.0);
      }
    return sum / n;
  };
  const double plain = wallGrey("--texture --shadows");
  const double mipMapped = wallGrey("--texture --mipmap --shadows");
  EXPECT_GT(plain, 0.6);
  EXPECT_NEAR(mipMapped, plain, 0.01);
}

TEST(MeshToolRender, objAndMFilesOfOneMeshGiveOnePicture) {
  RgbImage obj = renderImage("", "meshes/cow.obj", "cow_obj");
  RgbImage m = renderImage("", "meshes/cow.m", "cow_m");
  ASSERT_EQ(kWidth * kHeight * 3, int(obj.rgb.size()));
  EXPECT_TRUE(obj.rgb == m.rgb);
  EXPECT_FALSE(obj.isWhite(kWidth / 2, kHeight / 2)) << "the cow is framed";
}

// Frames after the first replay what it recorded: the picture must not
// change, and the timing line counts the frames asked for.
TEST(MeshToolRender, repeatedFramesGiveTheSamePictureAndTheirMedianTime) {
  struct Case {
    const char* options;
    std::string input;
    std::string folder;
  } cases[] = {
      {"--edges --normals", "meshes/fandisk.m", kTestData},
      {"--shadows --vertex-color", "'" + kScenes + "cube_and_bunny.sc'", kTestData},
      {"--texture --blend --flat", "checker_cube.sc", kScenes},
  };
  const std::regex line("frames: 4, median frame ms: [0-9]+\\.[0-9]\n");
  for (const Case& c : cases) {
    RgbImage once = renderImage(c.options, c.input, testTag() + "_once", c.folder);
    std::string path = outputDir() + testTag() + "_four.png";
    RenderRun r = render("--size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --frames 4 " +
                             c.options + " " + c.input + " '" + path + "'",
                         c.folder);
    ASSERT_EQ(0, r.status) << c.options << ": " << r.err;
    EXPECT_TRUE(std::regex_search(r.err, line)) << c.options << ": " << r.err;
    RgbImage four;
    std::string error;
    ASSERT_TRUE(readPng(path, four, error)) << error;
    EXPECT_TRUE(once.rgb == four.rgb) << c.options;
  }
  RenderRun one = render("--size 8x8 --frames 1 meshes/cube_quad.m '" + outputDir() + testTag() + ".png'");
  EXPECT_EQ(0, one.status);
  EXPECT_TRUE(std::regex_search(one.err, std::regex("^frames: 1, median frame ms: [0-9]+\\.[0-9]\n"))) << one.err;
}

TEST(MeshToolRender, unreadableInputFails) {
  std::string empty = outputDir() + "empty.m";
  std::ofstream(empty).close();
  struct Case {
    std::string input, err;
  } cases[] = {
      {"/nonexistent/a.m", "Bad file /nonexistent/a.m\nmeshtool render: cannot read /nonexistent/a.m\n"},
      {"/nonexistent/a.sc", "Bad file /nonexistent/a.sc\nmeshtool render: cannot read /nonexistent/a.sc\n"},
      {empty, "Cannot read " + empty + ": it holds no vertex and no face\nmeshtool render: cannot read " + empty + "\n"},
      {"/dev/zero", "Bad file /dev/zero\nmeshtool render: cannot read /dev/zero\n"},
  };
  for (const Case& c : cases) {
    RenderRun r = render(c.input + " '" + outputDir() + "never.png'");
    EXPECT_EQ(1, r.status) << c.input;
    EXPECT_EQ(c.err, r.err) << c.input;
  }
  EXPECT_FALSE(std::ifstream(outputDir() + "never.png").good());
}

// An input read in part is drawn as far as it was read, and the status says
// that something is missing: a scene whose mesh is gone, a mesh cut short.
TEST(MeshToolRender, anInputReadInPartIsDrawnAndFails) {
  const std::string scene = outputDir() + "missing_mesh.sc";
  {
    std::ifstream in(kScenes + "cube_and_bunny.sc");
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    s.replace(s.find("meshes/bunny.m"), 14, "meshes/gone.m");
    std::ofstream(scene) << s;
  }
  const std::string bunny = outputDir() + "cut_bunny.m";
  {
    std::ifstream in(kTestData + "/meshes/bunny.m");
    std::ostringstream text;
    text << in.rdbuf();
    std::ofstream(bunny) << text.str().substr(0, 100000);
  }
  for (const std::string& input : {scene, bunny}) {
    const std::string picture = outputDir() + "in_part.png";
    std::remove(picture.c_str());
    RenderRun r = render("'" + input + "' '" + picture + "'");
    EXPECT_EQ(1, r.status) << input << ": " << r.err;
    EXPECT_TRUE(std::ifstream(picture).good()) << input;
  }
}

TEST(MeshToolRender, noContextFailsWithItsReason) {
  // With no EGL driver to be found (the dispatch library reads its driver
  // list from this variable) no offscreen context can be made.
  setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/vendor.json", 1);
  std::string path = outputDir() + testTag() + ".png";
  RenderRun r = render("meshes/cube_quad.m '" + path + "'");
  unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(0u, r.err.find("meshtool render: cannot create an offscreen OpenGL context")) << r.err;
  EXPECT_FALSE(std::ifstream(path).good());
}

TEST(MeshToolRender, unwritableOutputFails) {
  RenderRun r = render("--size 8x8 meshes/cube_quad.m /nonexistent/dir/out.png");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(r.err, "Cannot write /nonexistent/dir/out.png: No such file or directory\n");
}

// A picture that cannot be written leaves the previous one in place: a file
// size limit stands for a full disk.
TEST(MeshToolRender, aFullDiskKeepsThePreviousPicture) {
  const std::string path = outputDir() + testTag() + ".png", errPath = outputDir() + testTag() + ".err";
  std::ofstream(path) << "previous picture";
  const std::string cmd = "cd '" + kTestData + "' && trap '' XFSZ && ulimit -f 4 && '" + MESHTOOL_PATH +
                          "' render --size 512x512 --edges meshes/bunny.m '" + path + "' >/dev/null 2>'" +
                          errPath + "'";
  int s = std::system(cmd.c_str());
  EXPECT_EQ(1, WIFEXITED(s) ? WEXITSTATUS(s) : -1);
  EXPECT_EQ(slurp(errPath), "Cannot write " + path + ": File too large\n");
  EXPECT_EQ(slurp(path), "previous picture");
}

TEST(MeshToolRender, badArgumentsPrintUsage) {
  const std::string usage =
      "usage: meshtool render [--size WxH] [--frames N] [--no-mesh] [--edges] [--normals] [--flat] [--no-shading] "
      "[--no-lighting] [--no-specular] [--no-vertex-color] [--vertex-color] [--texture] [--mipmap] "
      "[--blend] [--lights] [--duro] [--shadows] INPUT OUTPUT.png\n";
  const std::string badSize = "meshtool render: --size needs WxH, each side 1 to 8192\n";
  const std::string twoFiles = "meshtool render: needs an input and an output file\n";
  const std::string badFrames = "meshtool render: --frames needs a whole number from 1 to 1000000\n";
  struct Case {
    const char* args;
    std::string err;
  } cases[] = {
      {"", twoFiles},
      {"meshes/cube_quad.m", twoFiles},
      {"meshes/cube_quad.m a.png b.png", "meshtool render: too many arguments\n"},
      {"--shiny meshes/cube_quad.m a.png", "meshtool render: unknown option --shiny\n"},
      {"--size meshes/cube_quad.m a.png", badSize},
      {"meshes/cube_quad.m a.png --size", badSize},
      {"--size 0x10 meshes/cube_quad.m a.png", badSize},
      {"--size 10x8193 meshes/cube_quad.m a.png", badSize},
      {"--size 10x meshes/cube_quad.m a.png", badSize},
      {"--size x10 meshes/cube_quad.m a.png", badSize},
      {"--size 10x10x meshes/cube_quad.m a.png", badSize},
      {"--size -4x10 meshes/cube_quad.m a.png", badSize},
      {"--frames 0 meshes/cube_quad.m a.png", badFrames},
      {"--frames -2 meshes/cube_quad.m a.png", badFrames},
      {"--frames two meshes/cube_quad.m a.png", badFrames},
      {"--frames 2.5 meshes/cube_quad.m a.png", badFrames},
      {"--frames 3x meshes/cube_quad.m a.png", badFrames},
      {"meshes/cube_quad.m a.png --frames", badFrames},
  };
  for (const Case& c : cases) {
    RenderRun r = render(c.args);
    EXPECT_EQ(2, r.status) << c.args;
    EXPECT_EQ(c.err + usage, r.err) << c.args;
  }
}

TEST(MeshToolRender, pictureHasTheViewSizeUnlessToldOtherwise) {
  struct Case {
    const char* options;
    int width, height;
  } cases[] = {{"", 450, 495}, {"--size 37x21", 37, 21}, {"--size 1x1", 1, 1}};
  std::string path = outputDir() + testTag() + ".png";
  for (const Case& c : cases) {
    ASSERT_EQ(0, render(std::string(c.options) + " meshes/mpi.m '" + path + "'").status) << c.options;
    RgbImage image;
    std::string error;
    ASSERT_TRUE(readPng(path, image, error)) << error;
    EXPECT_EQ(c.width, image.width) << c.options;
    EXPECT_EQ(c.height, image.height) << c.options;
  }
}

}  // namespace
