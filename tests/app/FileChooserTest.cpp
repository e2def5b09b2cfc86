// The real file chooser of the File IO commands, typed into at a person's
// speed through the X server (xdotool): relative names over the selected start
// folder, names with ../, absolute names, and the name memory that the next
// question starts from.

// The test framework before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/x.H>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "SharedUI.h"
#include "TinyScene.h"
#include "app/MenuCommands.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

std::string realPath(const std::string& name) {
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) ? std::string(resolved) : "(no such file: " + name + ")";
}

class TypedChooser : public ViewerFixture {
 protected:
  void SetUp() override {
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    ViewerFixture::SetUp();
    ASSERT_TRUE(folder.ok());
    mkdir(folder.path("sub").c_str(), 0755);
    std::ofstream(folder.path("top.m")) << kTriangle;
    std::ofstream(folder.path("sub/deep.m")) << kTriangle << "Vertex 4 5 5 5\n";
    ASSERT_TRUE(getcwd(here, sizeof here));
    ASSERT_EQ(chdir(folder.folder().c_str()), 0);
    menuBar = static_cast<Fl_Menu_Bar*>(ui->window->child(0));
  }
  void TearDown() override {
    if (here[0]) {
      EXPECT_EQ(chdir(here), 0);
    }
  }

  // Picks the command; once its dialog is shown and waiting for events,
  // xdotool types the text into that window 120 ms a key and presses Enter.
  void typeInto(const char* command, const std::string& text) {
    typedText = text;
    typist.reset();
    Fl::add_timeout(0.2, startTyping);
    // The dialog closes by itself on Enter; a watchdog cancels it if the
    // typing never came.
    Fl::add_timeout(30, [](void*) {
      if (Fl_Window* w = Fl::first_window())
        if (w->label() && std::string(w->label()) == "Mesh name?") w->hide();
    });
    menuBar->picked(menuBar->find_item(command));
    Fl::remove_timeout(nullptr);
    ASSERT_TRUE(typist) << "the dialog never showed";
    EXPECT_TRUE(typist->waitForExit(10)) << typist->standardError();
  }

  static void startTyping(void*) {
    Fl_Window* w = Fl::first_window();
    if (!w || !w->shown() || !w->visible() || !w->label() || std::string(w->label()) != "Mesh name?") {
      Fl::repeat_timeout(0.1, startTyping);
      return;
    }
    typist.reset(new ChildProcess("/bin/sh", {"-c",
                                              "xdotool windowfocus --sync \"$0\"; sleep 0.3; "
                                              "xdotool type --window \"$0\" --delay 120 \"$1\"; sleep 0.3; "
                                              "xdotool key --window \"$0\" Return",
                                              std::to_string(fl_xid(w)), typedText}));
  }

  static std::string typedText;
  static std::unique_ptr<ChildProcess> typist;

  std::string lastRecordFile() const {
    const SceneView& s = viewer->scene;
    return s.records.num() ? realPath(s.records.last().name) : "(no record)";
  }

  static constexpr const char* kTriangle = "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 1 1 2 3\n";
  TinyScene folder;
  char here[4096] = "";
  Fl_Menu_Bar* menuBar = nullptr;
};

std::string TypedChooser::typedText;
std::unique_ptr<ChildProcess> TypedChooser::typist;

TEST_F(TypedChooser, RelativeAbsoluteAndParentNamesTypedOverTheStartFolderReadThatFile) {
  const struct {
    const char* command;
    std::string typed;
    std::string file;
  } cases[] = {
      // "Read adtl. mesh" starts in ./meshes/ with that folder selected.
      {"File IO/Read adtl. mesh", "cube.m", "meshes/cube.m"},
      {"File IO/Read adtl. mesh", "../top.m", "top.m"},
      {"File IO/Read adtl. mesh", "../sub/deep.m", "sub/deep.m"},
      {"File IO/Read adtl. mesh", folder.path("sub/deep.m"), "sub/deep.m"},
      // "Read mesh" starts at "./", then at the name it remembers.
      {"File IO/Read mesh", "meshes/cube.m", "meshes/cube.m"},
      {"File IO/Read mesh", "../top.m", "top.m"},
      {"File IO/Read mesh", "sub/deep.m", "sub/deep.m"},
  };
  for (const auto& c : cases) {
    const int before = viewer->scene.records.num();
    typeInto(c.command, c.typed);
    EXPECT_EQ(lastRecordFile(), realPath(folder.path(c.file))) << c.command << " typed " << c.typed;
    EXPECT_GE(viewer->scene.records.num(), before > 0 ? before : 1);
  }
}

}  // namespace
