// The meshviewer program itself: it maps its main window with the GL view on
// the test's display, ends with status 0 when the window manager asks the window
// to close, and refuses to start without a display.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

// Xlib defines macros such as None and Bool that clash with the test framework.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

bool hasName(Display* d, Window w, const char* name) {
  char* found = nullptr;
  if (!XFetchName(d, w, &found) || !found) return false;
  const bool same = std::strcmp(found, name) == 0;
  XFree(found);
  return same;
}

bool viewable(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

std::vector<Window> childrenOf(Display* d, Window w) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    result.assign(children, children + count);
    if (children) XFree(children);
  }
  return result;
}

// The viewable window of that name, searched down to a window manager's frame.
Window findViewableWindow(Display* d, Window under, const char* name, int depth = 0) {
  for (Window w : childrenOf(d, under)) {
    if (hasName(d, w, name) && viewable(d, w)) return w;
    if (depth < 2)
      if (Window found = findViewableWindow(d, w, name, depth + 1)) return found;
  }
  return 0;
}

unsigned long centrePixel(Display* d, Window w, const XWindowAttributes& a) {
  XImage* image = XGetImage(d, w, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffffu;
  XDestroyImage(image);
  return pixel;
}

// Polls `ready` until it is true, the child has ended or the time is up.
template <typename Ready>
bool waitUntil(ChildProcess& child, double seconds, Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline && child.running()) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// What a window manager sends when the user closes a window.
void sendDeleteWindow(Display* d, Window w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &event);
  XFlush(d);
}

TEST(MeshviewerProcess, MapsItsWindowWithTheGLViewAndExitsZeroWhenClosed) {
  DisplayHandle display(XOpenDisplay(nullptr));
  ASSERT_TRUE(display) << "cannot open the X display: run the GUI tests under a virtual display "
                          "(xvfb-run -a ctest)";
  Display* d = display.get();

  // Arguments the toolkit would understand if they were passed on: they are ignored.
  ChildProcess viewer(MESHVIEWER_PATH, {"-geometry", "100x100+5+5", "-iconic", "any.m"});
  ASSERT_TRUE(viewer.started()) << "cannot start " << MESHVIEWER_PATH;

  // The toolkit maps the main window first and its GL view right after.
  Window top = 0;
  std::vector<Window> children;
  const bool mapped = waitUntil(viewer, 30, [&] {
    top = findViewableWindow(d, DefaultRootWindow(d), "Mesh viewer");
    children = top ? childrenOf(d, top) : std::vector<Window>();
    return children.size() == 1 && viewable(d, children[0]);
  });
  ASSERT_NE(top, 0u) << "no viewable \"Mesh viewer\" window; the viewer said: "
                     << viewer.standardError();
  ASSERT_TRUE(mapped) << "the window shows " << children.size()
                      << " X children instead of one viewable GL view";
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(d, top, &attributes));
  EXPECT_EQ(attributes.width, 586);
  EXPECT_EQ(attributes.height, 552);

  XWindowAttributes view;
  ASSERT_TRUE(XGetWindowAttributes(d, children[0], &view));
  EXPECT_EQ(view.x, 130);
  EXPECT_EQ(view.y, 55);
  EXPECT_EQ(view.width, 450);
  EXPECT_EQ(view.height, 495);
  EXPECT_EQ(view.map_state, IsViewable);

  // Until the scene joins it, the view's frame is plain white.
  const Window gl = children[0];
  EXPECT_TRUE(waitUntil(viewer, 30, [&] { return centrePixel(d, gl, view) == 0xffffffu; }))
      << "the view's centre pixel is " << std::hex << centrePixel(d, gl, view);

  sendDeleteWindow(d, top);
  ASSERT_TRUE(viewer.waitForExit(30)) << "the viewer did not end after its window was closed";
  EXPECT_TRUE(viewer.exitedNormally());
  EXPECT_EQ(viewer.exitCode(), 0) << viewer.standardError();
}

TEST(MeshviewerProcess, WithoutADisplayPrintsOneLineAndExitsOne) {
  ChildProcess viewer(MESHVIEWER_PATH, {}, /*unsetDisplay=*/true);
  ASSERT_TRUE(viewer.started()) << "cannot start " << MESHVIEWER_PATH;
  ASSERT_TRUE(viewer.waitForExit(30));
  EXPECT_TRUE(viewer.exitedNormally()) << "it must exit, not crash";
  EXPECT_EQ(viewer.exitCode(), 1);
  const std::string message = viewer.standardError();
  EXPECT_EQ(message,
            "meshviewer: cannot open the X display; set DISPLAY or run under a virtual display\n");
}

}  // namespace
