// Keys that could end the session: Escape over the view leaves the window
// open, Ctrl+Q (File IO > "Quit") closes it, which ends the program.

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include "SharedUI.h"

namespace {

class SessionKeys : public ViewerFixture {
 protected:
  // A key typed with the pointer over the view, dispatched as the toolkit
  // dispatches a real one.
  void type(int keysym, int state) {
    Fl::belowmouse(viewer);
    setKeyEvent(keysym, state);
    Fl::handle(FL_KEYBOARD, ui->window);
  }
};

TEST_F(SessionKeys, EscapeLeavesTheWindowOpenAndCtrlQClosesIt) {
  readCube();
  type(FL_Escape, 0);
  EXPECT_TRUE(ui->window->shown());
  EXPECT_EQ(viewer->scene.records.num(), 1);
  type('q', FL_CTRL);
  EXPECT_FALSE(ui->window->shown());
  showUntilDrawn();  // for the tests after this one
  EXPECT_TRUE(ui->window->shown());
}

}  // namespace
