// File IO > "Save picture" through the real menu: the PNG holds exactly the
// pixels the view shows (the DUro included), the chooser asks with "*.png"
// and remembers the name, and a picture that cannot be written says why.

// The test framework before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/x.H>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReadPng.h"
#include "ViewPixels.h"
#include "SharedUI.h"
#include "TinyScene.h"
#include "app/MenuCommands.h"

namespace {

std::vector<std::string> asked;  // prompt, pattern, start name of each question
std::string answer;

char* answeringChooser(const char* prompt, const char* pattern, const char* start, int) {
  asked.insert(asked.end(), {prompt, pattern, start});
  static char name[1024];
  std::snprintf(name, sizeof name, "%s", answer.c_str());
  return name;
}

class SavePicture : public ViewerFixture {
 protected:
  void SetUp() override {
    ViewerFixture::SetUp();
    realChooser = chooseFile;
    chooseFile = answeringChooser;
    asked.clear();
    menuBar = static_cast<Fl_Menu_Bar*>(ui->window->child(0));
  }
  void TearDown() override { chooseFile = realChooser; }

  FileChooser realChooser = nullptr;
  Fl_Menu_Bar* menuBar = nullptr;
  TinyScene folder;
};

TEST_F(SavePicture, ThePngHoldsThePixelsOfTheViewWithTheDuro) {
  readCube();
  ASSERT_TRUE(viewer->flags.showDUro);
  answer = folder.path("view.png");
  // Other tests may share the display and cover the window for a moment: the
  // comparison is made again, raised anew, until the two agree.
  std::vector<unsigned char> shown, saved;
  int width = 0, height = 0, different = -1;
  std::string firstStart;
  for (int attempt = 0; attempt < 10 && different != 0; ++attempt) {
    XRaiseWindow(fl_display, fl_xid(ui->window));
    viewer->redraw();
    Fl::flush();
    XSync(fl_display, False);
    shown = shownPixels(viewer);
    asked.clear();
    menuBar->picked(menuBar->find_item("File IO/Save picture"));
    if (attempt == 0 && asked.size() == 3) firstStart = asked[2];
    saved = readPng(answer, width, height);
    ASSERT_EQ(width, viewer->w());
    ASSERT_EQ(height, viewer->h());
    ASSERT_EQ(saved.size(), shown.size());
    different = 0;
    for (std::size_t i = 0; i < saved.size(); i += 3)
      different += saved[i] != shown[i] || saved[i + 1] != shown[i + 1] || saved[i + 2] != shown[i + 2];
  }
  EXPECT_EQ(different, 0) << "pixels of the picture unlike the view's";
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], "Picture name?");
  EXPECT_EQ(asked[1], "*.png");
  EXPECT_EQ(firstStart, "./");
  int blue = 0, white = 0;
  for (std::size_t i = 0; i < saved.size(); i += 3) {
    blue += saved[i + 2] > 180 && saved[i] < 80 && saved[i + 1] < 80;
    white += saved[i] == 255 && saved[i + 1] == 255 && saved[i + 2] == 255;
  }
  EXPECT_GT(blue, 100) << "the DUro's lines";
  EXPECT_GT(white, 1000) << "the background";
  EXPECT_LT(white, int(saved.size() / 3) - 1000) << "the cube";

  // The next question starts at the name chosen.
  asked.clear();
  menuBar->picked(menuBar->find_item("File IO/Save picture"));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2], answer);
}

TEST_F(SavePicture, APictureThatCannotBeWrittenSaysWhyAndWritesNothing) {
  answer = folder.path("nofolder/view.png");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(viewer->savePicture(answer.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write " + answer + ": No such file or directory\n");
  std::ifstream missing(answer);
  EXPECT_FALSE(missing.good());
}

// Through the menu the failure shows in the title until a write works, and
// the failed name is not offered as the next start.
TEST_F(SavePicture, AFailedSaveShowsInTheTitleAndIsNotRemembered) {
  answer = folder.path("first.png");
  menuBar->picked(menuBar->find_item("File IO/Save picture"));
  const std::string bad = folder.path("nofolder/view.png");
  answer = bad;
  testing::internal::CaptureStderr();
  menuBar->picked(menuBar->find_item("File IO/Save picture"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::string(ui->window->label()), "Mesh viewer - cannot write " + bad + ": No such file or directory");
  asked.clear();
  answer = folder.path("second.png");
  menuBar->picked(menuBar->find_item("File IO/Save picture"));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2], folder.path("first.png"));
  EXPECT_EQ(std::string(ui->window->label()).find("cannot write"), std::string::npos) << ui->window->label();
}

}  // namespace
