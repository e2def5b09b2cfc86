// The meshviewer program itself: started in a folder with a small default
// scene, it maps its main window with the GL view, shows the scene and the
// DUro, answers a key, ends with status 0 when the window manager asks the
// window to close, and refuses to start without a display.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "ChildProcess.h"
#include "TinyScene.h"
#include "tests/support/GridMesh.h"

// Xlib defines macros such as None and Bool that clash with the test framework.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// The window's name is name, or, with prefix set, begins with it.
bool hasName(Display* d, Window w, const char* name, bool prefix = false) {
  char* found = nullptr;
  if (!XFetchName(d, w, &found) || !found) return false;
  const bool same = prefix ? std::strncmp(found, name, std::strlen(name)) == 0 : std::strcmp(found, name) == 0;
  XFree(found);
  return same;
}

// The process id the toolkit records on its top-level windows; 0 if none.
long windowPid(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// Other test processes may show windows of the same name on the display; a
// request on a window that has gone away is then an error this test survives.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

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

// The viewable window of that name and process, searched down to a window
// manager's frame.
Window findViewableWindow(Display* d, Window under, const char* name, long pid, int depth = 0, bool prefix = false) {
  for (Window w : childrenOf(d, under)) {
    if (hasName(d, w, name, prefix) && windowPid(d, w) == pid && viewable(d, w)) return w;
    if (depth < 2)
      if (Window found = findViewableWindow(d, w, name, pid, depth + 1, prefix)) return found;
  }
  return 0;
}

// The view's pixels as 0xRRGGBB, row by row from the top. The window is raised
// first: other tests may share the display, and a covered window has no pixels
// of its own (it repaints once exposed, before a later grab).
std::vector<unsigned long> grab(Display* d, Window top, Window w, int width, int height) {
  XRaiseWindow(d, top);
  XSync(d, False);
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(d, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xffffffu);
  XDestroyImage(image);
  return pixels;
}

int channel(unsigned long pixel, int shift) { return int((pixel >> shift) & 0xffu); }

// Pixels of the red cube (lit, so of any brightness) and of the DUro's blue lines.
int countReddish(const std::vector<unsigned long>& pixels) {
  int n = 0;
  for (unsigned long p : pixels) n += channel(p, 16) > 60 && channel(p, 16) > 2 * channel(p, 8) + 20;
  return n;
}
int countBlue(const std::vector<unsigned long>& pixels) {
  int n = 0;
  for (unsigned long p : pixels) n += channel(p, 0) > 180 && channel(p, 16) < 80 && channel(p, 8) < 80;
  return n;
}
int countDifferent(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// A key press and release on the view, as the server delivers a typed key.
void sendKey(Display* d, Window w, KeySym key) {
  XEvent event{};
  event.xkey.display = d;
  event.xkey.window = w;
  event.xkey.root = DefaultRootWindow(d);
  event.xkey.time = CurrentTime;
  event.xkey.x = event.xkey.y = 100;
  event.xkey.x_root = event.xkey.y_root = 100;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(d, key);
  event.type = KeyPress;
  XSendEvent(d, w, True, KeyPressMask, &event);
  event.type = KeyRelease;
  XSendEvent(d, w, True, KeyReleaseMask, &event);
  XFlush(d);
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

// The viewer's main window, found by one of its titles, and its X children.
struct ShownWindow {
  Window top = 0;
  std::vector<Window> children;
  bool mapped = false;  // one viewable child: the GL view
};

// Waits until a main window of the viewer with one of the titles shows its
// GL view: the toolkit maps the main window first and the view right after.
ShownWindow waitForShownWindow(Display* d, ChildProcess& viewer, std::initializer_list<const char*> titles) {
  ShownWindow shown;
  shown.mapped = waitUntil(viewer, 30, [&] {
    shown.top = 0;
    for (const char* title : titles)
      if (!shown.top) shown.top = findViewableWindow(d, DefaultRootWindow(d), title, viewer.pid());
    shown.children = shown.top ? childrenOf(d, shown.top) : std::vector<Window>();
    return shown.children.size() == 1 && viewable(d, shown.children[0]);
  });
  return shown;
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

TEST(MeshviewerProcess, ShowsTheDefaultSceneAndTheDuroAnswersKeysAndExitsZeroWhenClosed) {
  DisplayHandle display(XOpenDisplay(nullptr));
  ASSERT_TRUE(display) << "cannot open the X display: run the GUI tests under a virtual display "
                          "(xvfb-run -a ctest)";
  Display* d = display.get();
  XSetErrorHandler(ignoreXErrors);
  TinyScene folder;
  ASSERT_TRUE(folder.ok());

  // Without files the default scene is read relative to the working directory.
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(folder.folder().c_str()), 0);
  ChildProcess viewer(MESHVIEWER_PATH, {});
  ASSERT_EQ(chdir(here), 0);
  ASSERT_TRUE(viewer.started()) << "cannot start " << MESHVIEWER_PATH;

  const auto [top, children, mapped] = waitForShownWindow(d, viewer, {"Mesh viewer"});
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

  // The first draw reads the scene: the red cube and the DUro's blue lines show.
  const Window gl = children[0];
  std::vector<unsigned long> first;
  EXPECT_TRUE(waitUntil(viewer, 30, [&] {
    first = grab(d, top, gl, view.width, view.height);
    return countReddish(first) > 2000 && countBlue(first) > 100;
  })) << countReddish(first) << " cube pixels and " << countBlue(first) << " DUro pixels";

  // x looks at the scene from the -x side: the picture changes.
  sendKey(d, gl, XK_x);
  std::vector<unsigned long> after;
  EXPECT_TRUE(waitUntil(viewer, 30, [&] {
    after = grab(d, top, gl, view.width, view.height);
    return countDifferent(first, after) > 2000;
  })) << countDifferent(first, after) << " pixels changed";

  sendDeleteWindow(d, top);
  ASSERT_TRUE(viewer.waitForExit(30)) << "the viewer did not end after its window was closed";
  EXPECT_TRUE(viewer.exitedNormally());
  EXPECT_EQ(viewer.exitCode(), 0) << viewer.standardError();
  EXPECT_EQ(viewer.standardError().find("Bad file"), std::string::npos) << viewer.standardError();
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

int countGrey(const std::vector<unsigned long>& pixels) {
  int n = 0;
  for (unsigned long p : pixels) {
    const int r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
    n += r > 30 && r < 235 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
  }
  return n;
}

TEST(MeshviewerProcess, FilesOnTheCommandLineAreReadInOrderAFileThatCannotBeReadIsReportedAndTheMeshesAfterTheSceneFramed) {
  DisplayHandle display(XOpenDisplay(nullptr));
  ASSERT_TRUE(display) << "cannot open the X display: run the GUI tests under a virtual display";
  Display* d = display.get();
  XSetErrorHandler(ignoreXErrors);
  TinyScene folder;
  ASSERT_TRUE(folder.ok());
  // A grey cube of side 4 well to the right of the scene's red one.
  std::ofstream(folder.path("side.stl"))
      << "solid s\n"
      << [] {
           std::string t;
           const int quads[6][4][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                                       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                                       {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
           for (const auto& q : quads)
             for (int tri = 0; tri < 2; ++tri) {
               t += "facet normal 0 0 0\nouter loop\n";
               for (int k : {0, tri + 1, tri + 2})
                 t += "vertex " + std::to_string(8 + 4 * q[k][0]) + " " + std::to_string(-2 + 4 * q[k][1]) + " " +
                      std::to_string(-2 + 4 * q[k][2]) + "\n";
               t += "endloop\nendfacet\n";
             }
           return t;
         }()
      << "endsolid s\n";

  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(folder.folder().c_str()), 0);
  ChildProcess viewer(MESHVIEWER_PATH, {"meshes/room.sc", "missing.m", "side.stl"});
  // The failure stays in the title after the files read after it.
  static const char kFailedTitle[] = "Mesh viewer - cannot read missing.m: No such file or directory";
  ASSERT_EQ(chdir(here), 0);
  ASSERT_TRUE(viewer.started());

  const auto [top, children, mapped] = waitForShownWindow(d, viewer, {"Mesh viewer", kFailedTitle});
  ASSERT_EQ(children.size(), 1u) << viewer.standardError();
  // The scene keeps its camera; the grey cube read after it is framed.
  std::vector<unsigned long> picture;
  EXPECT_TRUE(waitUntil(viewer, 30, [&] {
    picture = grab(d, top, children[0], 450, 495);
    return countGrey(picture) > 300;
  })) << countGrey(picture) << " grey pixels";
  EXPECT_TRUE(waitUntil(viewer, 10, [&] { return hasName(d, top, kFailedTitle); }));

  sendDeleteWindow(d, top);
  ASSERT_TRUE(viewer.waitForExit(30));
  EXPECT_EQ(viewer.exitCode(), 0);
  const std::string said = viewer.standardError();
  EXPECT_NE(said.find("Bad file missing.m\n"), std::string::npos) << said;
  EXPECT_EQ(said.find("Bad file ./meshes/room.sc"), std::string::npos) << "no default scene: " << said;
}

TEST(MeshviewerProcess, StartedWithoutFilesAwayFromADefaultSceneItOpensTheRoomOfItsSourceTree) {
  DisplayHandle display(XOpenDisplay(nullptr));
  ASSERT_TRUE(display) << "cannot open the X display: run the GUI tests under a virtual display";
  Display* d = display.get();
  XSetErrorHandler(ignoreXErrors);
  char pattern[] = "/tmp/meshviewer-elsewhere-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(pattern), 0);
  ChildProcess viewer(MESHVIEWER_PATH, {});
  ASSERT_EQ(chdir(here), 0);
  rmdir(pattern);
  ASSERT_TRUE(viewer.started());

  const auto [top, children, mapped] = waitForShownWindow(d, viewer, {"Mesh viewer"});
  ASSERT_EQ(children.size(), 1u) << viewer.standardError();
  // The room's walls and floor cover most of the view.
  std::vector<unsigned long> picture;
  int covered = 0;
  EXPECT_TRUE(waitUntil(viewer, 30, [&] {
    picture = grab(d, top, children[0], 450, 495);
    covered = 0;
    for (unsigned long p : picture) covered += (p & 0xffffffu) != 0xffffffu;
    return covered > 450 * 495 / 2;
  })) << covered << " pixels drawn over the background";
  sendDeleteWindow(d, top);
  ASSERT_TRUE(viewer.waitForExit(30));
  EXPECT_EQ(viewer.exitCode(), 0);
  EXPECT_EQ(viewer.standardError().find("Bad file"), std::string::npos) << viewer.standardError();
}

// What a command prints on standard output, and its exit status.
std::string outputOf(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  status = pclose(p);
  return out;
}

TEST(MeshviewerProcess, HelpPrintsTheUsageAndAnUnknownOptionExitsTwoWithTheUsageOnStandardError) {
  int status = -1;
  const std::string help = outputOf(std::string("env -u DISPLAY '") + MESHVIEWER_PATH + "' --help", status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(help.rfind("usage: meshviewer [FILE ...]\n", 0), 0u) << help;
  EXPECT_NE(help.find("ASSERTWABORT"), std::string::npos);

  ChildProcess viewer(MESHVIEWER_PATH, {"--bogus", "a.m"}, /*unsetDisplay=*/true);
  ASSERT_TRUE(viewer.waitForExit(30));
  EXPECT_TRUE(viewer.exitedNormally());
  EXPECT_EQ(viewer.exitCode(), 2);
  EXPECT_EQ(viewer.standardError(), std::string("meshviewer: unknown option --bogus\n") + help);
}


// Closing the window while a long file on the command line is read ends the
// read at its next progress report and the program right after it.
TEST(MeshviewerProcess, ClosedDuringALongReadItEndsWithinASecond) {
  DisplayHandle display(XOpenDisplay(nullptr));
  ASSERT_TRUE(display) << "cannot open the X display: run the GUI tests under a virtual display";
  Display* d = display.get();
  XSetErrorHandler(ignoreXErrors);
  TinyScene folder;
  ASSERT_TRUE(folder.ok());
  writeGridMesh(folder.path("grid.m"), 1000);  // 1 M vertices, 2 M faces
  ChildProcess viewer(MESHVIEWER_PATH, {folder.path("grid.m")});
  ASSERT_TRUE(viewer.started());

  // The title shows the read's progress: the read runs. One look at the
  // windows a poll, so that a fast read is not missed.
  Window top = 0;
  const bool reading = waitUntil(viewer, 60, [&] {
    top = findViewableWindow(d, DefaultRootWindow(d), "Mesh viewer - reading grid.m: ", viewer.pid(), 0, true);
    return top != 0;
  });
  ASSERT_TRUE(reading) << "the read showed no progress; the viewer said: " << viewer.standardError();
  const auto closed = std::chrono::steady_clock::now();
  sendDeleteWindow(d, top);
  ASSERT_TRUE(viewer.waitForExit(30)) << "the viewer did not end after its window was closed";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count();
  EXPECT_TRUE(viewer.exitedNormally());
  EXPECT_EQ(viewer.exitCode(), 0) << viewer.standardError();
  EXPECT_LT(seconds, 1.0) << "the read went on after the close";
}

}  // namespace

namespace {

// The mean grey level of the pixels not of the white background.
double meanMeshGrey(const std::vector<unsigned long>& pixels) {
  double sum = 0;
  int n = 0;
  for (unsigned long p : pixels) {
    if (p == 0xffffffu) continue;
    sum += (channel(p, 16) + channel(p, 8) + channel(p, 0)) / 3.0;
    ++n;
  }
  return n ? sum / n : 0;
}

}  // namespace

// Without the head light the three default lights leave the bunny at about
// 47 of 255 on average; with it, at about 140.
constexpr double kLitGrey = 100;

// A mesh opened alone is lit by the head light, and the window, resized by
// the X server as a window manager would, gives all the growth to the view.
TEST(MeshviewerProcess, AMeshOpenedAloneIsLitFromTheEyeAndTheViewGrowsWithTheWindow) {
  DisplayHandle display(XOpenDisplay(nullptr));
  ASSERT_TRUE(display) << "cannot open the X display: run the GUI tests under a virtual display";
  Display* d = display.get();
  XSetErrorHandler(ignoreXErrors);
  ChildProcess viewer(MESHVIEWER_PATH, {MESHVIEW_TESTDATA "/meshes/bunny.m"});
  ASSERT_TRUE(viewer.started());

  const auto [top, children, mapped] = waitForShownWindow(d, viewer, {"Mesh viewer - bunny.m"});
  ASSERT_EQ(children.size(), 1u) << viewer.standardError();
  std::vector<unsigned long> picture;
  double grey = 0;
  EXPECT_TRUE(waitUntil(viewer, 30, [&] {
    picture = grab(d, top, children[0], 450, 495);
    grey = meanMeshGrey(picture);
    return grey > kLitGrey;
  })) << "mean grey of the bunny " << grey;

  XResizeWindow(d, top, 1000, 800);
  XWindowAttributes view{};
  EXPECT_TRUE(waitUntil(viewer, 30, [&] {
    XGetWindowAttributes(d, children[0], &view);
    return view.width == 1000 - 136 && view.height == 800 - 57;
  })) << "the view is " << view.width << " x " << view.height;
  EXPECT_EQ(view.x, 130);
  EXPECT_EQ(view.y, 55);

  sendDeleteWindow(d, top);
  ASSERT_TRUE(viewer.waitForExit(30));
  EXPECT_EQ(viewer.exitCode(), 0);
}
