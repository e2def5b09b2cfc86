// The viewer's window on a large torus read from a file: the time from the
// read's end to the first frame shown, then a scripted two-second orbit drag
// counting the frames drawn (each one a buffer swap), and the still frame
// after it against the saved picture of the full mesh. Needs an X display.

#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/x.H>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/ReadPng.h"
#include "app/ViewPixels.h"
#include "app/ViewerUI.h"
#include "app/ViewerWindow.h"
#include "app/XDisplay.h"
#include "bench/TorusMesh.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The one window of the process, shown until its first draw.
ViewerUI* shownUI() {
  static ViewerUI* ui = [] {
    if (!openXDisplay()) return static_cast<ViewerUI*>(nullptr);
    ViewerUI* made = new ViewerUI;
    made->window->show();
    for (int i = 0; i < 400 && !ViewerWindow::firstDrawDone; ++i) {
      Fl::wait(0.05);
      if (made->window->shown()) XRaiseWindow(fl_display, fl_xid(made->window));
    }
    return made;
  }();
  return ui;
}

// A left-button event at view pixel (x, y), as the toolkit would hand it on.
void mouse(ViewerWindow* view, int event, int x, int y) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = x + view->x_root();
  Fl::e_y_root = y + view->y_root();
  Fl::e_state = event == FL_RELEASE ? 0 : FL_BUTTON1;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  view->handle(event);
}

// Lets the toolkit run until `done` holds or `seconds` pass.
template <typename Done>
bool runUntil(Done done, double seconds) {
  const auto start = Clock::now();
  while (!done()) {
    if (secondsSince(start) > seconds) return false;
    Fl::wait(0.005);
  }
  return true;
}

// The torus of 2 * rings * segments triangles as a mesh file in a new folder.
std::string writeTorus(int rings, int segments) {
  char folder[] = "/tmp/orbit-drag-XXXXXX";
  if (!mkdtemp(folder)) return "";
  const std::string name = std::string(folder) + "/torus.m";
  ViewerMesh torus;
  buildTorus(torus, rings, segments);
  std::ofstream os(name);
  torus.write(os);
  return os ? name : "";
}

void BM_OrbitDrag(benchmark::State& state) {
  ViewerUI* ui = shownUI();
  if (!ui || !ViewerWindow::firstDrawDone) {
    state.SkipWithError("no X display, or the window was never drawn");
    return;
  }
  ViewerWindow* view = ui->viewer;
  const std::string file = writeTorus(int(state.range(0)), int(state.range(1)));
  if (file.empty()) {
    state.SkipWithError("cannot write the torus");
    return;
  }
  for (auto _ : state) {
    const long framesBefore = view->framesDrawn();
    view->readFiles({file});
    const auto readEnd = Clock::now();
    runUntil([&] { return view->framesDrawn() > framesBefore; }, 60);
    const double firstFrame = secondsSince(readEnd);
    runUntil([&] { return !view->scene.reducedMeshes.building(); }, 60);
    const double copyReady = secondsSince(readEnd);
    runUntil([&] { return !view->scene.drawReduced; }, 5);
    Fl::flush();

    // Two seconds of orbiting: a drag step, then whatever the toolkit draws.
    const int cx = view->w() / 2, cy = view->h() / 2;
    mouse(view, FL_PUSH, cx, cy);
    const long framesAtPress = view->framesDrawn();
    const auto dragStart = Clock::now();
    for (int step = 0; secondsSince(dragStart) < 2; ++step) {
      mouse(view, FL_DRAG, cx + int(120 * std::sin(step * 0.05)), cy + int(40 * std::sin(step * 0.03)));
      Fl::check();
      Fl::flush();
    }
    const double dragSeconds = secondsSince(dragStart);
    const long frames = view->framesDrawn() - framesAtPress;
    mouse(view, FL_RELEASE, cx, cy);

    // The still frame after the motion against the saved full picture.
    runUntil([&] { return !view->scene.drawReduced; }, 5);
    view->redraw();
    Fl::flush();
    XSync(fl_display, False);
    const std::vector<unsigned char> shown = shownPixels(view);
    const std::string picture = file + ".png";
    int w = 0, h = 0;
    const std::vector<unsigned char> full =
        view->savePicture(picture.c_str()) ? readPng(picture, w, h) : std::vector<unsigned char>();
    long differing = full.size() == shown.size() ? 0 : -1;
    for (std::size_t i = 0; differing >= 0 && i < full.size(); i += 3)
      differing += full[i] != shown[i] || full[i + 1] != shown[i + 1] || full[i + 2] != shown[i + 2];
    std::remove(picture.c_str());

    state.SetIterationTime(dragSeconds);
    state.counters["first_frame_ms"] = firstFrame * 1000;
    state.counters["copy_ready_ms"] = copyReady * 1000;
    state.counters["full_frame_ms"] = view->fullFrameMs();
    state.counters["drag_frames"] = double(frames);
    state.counters["drag_fps"] = frames / dragSeconds;
    state.counters["still_pixels_differing"] = double(differing);
  }
  view->scene.clear();
  std::remove(file.c_str());
  rmdir(file.substr(0, file.rfind('/')).c_str());
}

// 4 M triangles; 16 M (about 8 GB) with --benchmark_filter=OrbitDrag/2000.
BENCHMARK(BM_OrbitDrag)->Args({1000, 2000})->Args({2000, 4000})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
