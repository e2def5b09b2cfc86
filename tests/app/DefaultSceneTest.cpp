// Where the viewer started without files looks for its default scene: the
// working folder first, then the data installed beside the program, then the
// source tree.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/DefaultScene.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder that is the working folder while the test runs.
struct ScratchFolder {
  std::string path, before;
  ScratchFolder() {
    char pattern[] = "/tmp/meshviewer-default-scene-XXXXXX";
    path = mkdtemp(pattern);
    before = fs::current_path();
    fs::current_path(path);
  }
  ~ScratchFolder() {
    fs::current_path(before);
    fs::remove_all(path);
  }
  // folder/meshes/room.sc, the folders made as needed.
  std::string addScene(const std::string& folder) const {
    fs::create_directories(path + "/" + folder + "/meshes");
    std::ofstream(path + "/" + folder + "/meshes/room.sc") << "LIGHTS\n";
    return fs::canonical(path + "/" + folder);
  }
};

TEST(DefaultScene, TheWorkingFolderThenTheInstalledDataThenTheSourceTree) {
  const struct {
    const char* what;
    bool here, installed, source;
    const char* expected;  // "." | "installed" | "source" | ""
  } cases[] = {
      {"everywhere", true, true, true, "."},
      {"installed and source", false, true, true, "installed"},
      {"installed only", false, true, false, "installed"},
      {"source only", false, false, true, "source"},
      {"nowhere", false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    fs::create_directories(scratch.path + "/prefix/bin");
    fs::create_directories(scratch.path + "/src");
    std::string installed, source = fs::canonical(scratch.path + "/src");
    if (c.here) scratch.addScene(".");
    if (c.installed) installed = scratch.addScene("prefix/share/meshviewer");
    if (c.source) scratch.addScene("src");
    const std::string found =
        defaultSceneFolder(scratch.path + "/prefix/bin", "../share/meshviewer", source);
    const std::string expected = c.expected;
    EXPECT_EQ(found, expected == "installed" ? installed : expected == "source" ? source : expected);
  }
}

TEST(DefaultScene, TheProgramFolderIsThatOfTheRunningExecutable) {
  EXPECT_EQ(programFolder(), fs::canonical(fs::path(MESHVIEW_BINARY_DIR) / "tests" / "app").string());
}

}  // namespace
