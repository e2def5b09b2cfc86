// The view's readers and commands, and the reading session they share: one
// read at a time, its progress in the title and the pointer, and the last
// failure in the title until a read succeeds.

#include "app/ViewerWindow.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <fstream>
#include <iostream>
#include <string>
#include <unordered_set>

#include "app/CurveOverlay.h"
#include "app/MainMenu.h"
#include "duro/HeadLight.h"
#include "io/FileOpening.h"
#include "utils/Mesh_ReadStop.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool isSceneName(const std::string& name) {
  return name.size() >= 3 && name.compare(name.size() - 3, 3, ".sc") == 0;
}

}  // namespace

ViewerWindow::ViewerWindow(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label) {
  mode(kGlMode);
  scene.setSize(w, h);
  scene.setNearFar(0.001, 1000);
}

ViewerWindow::~ViewerWindow() {
  Fl::remove_timeout(collectReducedCopies, this);
  Fl::remove_timeout(endMotion, this);
  for (BSplineCurve* curve : curves) delete curve;
}

void ViewerWindow::resize(int x, int y, int w, int h) {
  const bool sizeChanged = w != this->w() || h != this->h();
  Fl_Gl_Window::resize(x, y, w, h);
  if (!sizeChanged) return;
  scene.setSize(w, h);
  shadowMap.computeSize();
  shadowMapStale_ = true;
  redraw();
}

void ViewerWindow::makeContextCurrent() {
  if (shown()) make_current();
}

// Before the first draw there is neither a context nor a probed driver to
// build for; the first draw reads the default scene, which builds.
void ViewerWindow::rebuildShadowMap() {
  if (!firstDrawDone || !shown()) return;
  makeContextCurrent();
  shadowMap.build();
  shadowMapStale_ = false;
}

void ViewerWindow::noteRead(const ReadResult& result) {
  reading.note(result);
  updateTitle();
}

template <typename Read>
std::optional<ReadResult> ViewerWindow::runRead(const char* name, Read read) {
  if (reading.refuse(name)) return std::nullopt;
  reading.begin(name);
  scene.readProgress = [this](double fraction) { showProgress(fraction); };
  makeContextCurrent();
  const ReadResult result = read();
  scene.readProgress = nullptr;
  // Worker threads build the reduced copies of the large meshes read; those
  // of meshes the read replaced went with them. Until a copy comes, frames
  // are full ones.
  bool building = false;
  if (result.usable) {
    std::unordered_set<const ViewerMesh*> meshes;
    for (const MeshRecord& r : scene.records) {
      if (!r.mesh) continue;
      meshes.insert(r.mesh);
      building = scene.reducedMeshes.startBuild(*r.mesh) || building;
    }
    scene.reducedMeshes.keepOnly(meshes);
  }
  const bool progressShown = reading.end(result);
  if (building) {
    // The first full frame records the large meshes: the pointer stays
    // busy until it is out.
    busyUntilFullFrame_ = true;
    if (Fl_Window* top = top_window()) top->cursor(FL_CURSOR_WAIT);
    Fl::remove_timeout(collectReducedCopies, this);
    Fl::add_timeout(kCollectPeriod, collectReducedCopies, this);
  } else if (progressShown) {
    if (Fl_Window* top = top_window()) top->cursor(FL_CURSOR_DEFAULT);
  }
  updateTitle();
  return result;
}

void ViewerWindow::showProgress(double fraction) {
  // The window was closed while an earlier mesh of a scene was read.
  if (closing) requestReadStop();
  const bool shownBefore = reading.percent() >= 0;
  if (!reading.progress(fraction)) return;
  if (!shownBefore) {
    if (Fl_Window* top = top_window()) top->cursor(FL_CURSOR_WAIT);
  }
  updateTitle();
  // Inside a draw only the title and the pointer go out; elsewhere the
  // toolkit handles what has come meanwhile, the view drawing nothing while
  // its meshes are half read.
  if (drawing_)
    XFlush(fl_display);
  else
    Fl::check();
}

void ViewerWindow::readMesh(const char* name, bool additional) {
  const std::optional<ReadResult> result = runRead(name, [&] { return scene.readMesh(name, additional); });
  if (result && result->usable) dotSize = 0.05 * scene.records[scene.currentIndex].bboxExtent.x;
  redraw();
}

void ViewerWindow::readMeshTexture(const char* name, bool additional) {
  const std::optional<ReadResult> result = runRead(name, [&] { return scene.readMeshTexture(name, additional); });
  if (result && result->usable) dotSize = 0.05 * scene.records[scene.currentIndex].bboxExtent.x;
  redraw();
}

bool ViewerWindow::readScene(const char* name) {
  const std::optional<ReadResult> result = runRead(name, [&] { return scene.readScene(name); });
  if (!result) return false;
  // A scene written from a view of another size keeps its field of view and
  // takes this view's size.
  scene.setSize(w(), h());
  // New lights and a new scene box: the depth images are made anew. After a
  // failed read they are made of the scene as it was, which the first draw
  // needs when the default scene is missing.
  shadowMap.computeSize();
  rebuildShadowMap();
  if (!result->usable) return false;
  headLightIndex_ = -1;
  flags.headLight = false;
  flags.perVertexColor = false;
  showFlagsInMenu(flags);
  dotSize = 0.01 * scene.sceneExtent.x;
  return true;
}

void ViewerWindow::readCurve(const char* name, bool append) {
  ReadResult result;
  result.file = name;
  std::ifstream is;
  if (openForReading(is, name, result.reason)) {
    BSplineCurve* curve = new BSplineCurve;
    const CurveRead got = readCurveFile(*curve, is);
    if (got == CurveRead::kNoCurve) {
      delete curve;
      result.reason = "it holds no curve";
      std::cerr << "Cannot read " << name << ": " << result.reason << '\n';
    } else {
      if (append || curves.empty()) {
        curves.push(curve);
      } else {
        delete curves.last();
        curves.last() = curve;
      }
      result.usable = true;
      result.complete = got == CurveRead::kComplete;
      if (!result.complete) {
        result.reason = "control points are missing";
        std::cerr << "Curve file " << name << ": " << result.reason << '\n';
      }
    }
  }
  noteRead(result);
  redraw();
}

void ViewerWindow::readInventor(const char* name) {
  runRead(name, [&] { return scene.readMesh(name, true); });
  redraw();
}

void ViewerWindow::readFiles(const std::vector<std::string>& names) {
  int first = scene.records.num();
  // A later file that reads well would take the failure of an earlier one
  // out of the title: the last failure of the batch stays shown.
  std::string failedName, failedReason;
  for (const std::string& name : names) {
    if (closing) return;
    if (isSceneName(name)) {
      // The scene's own camera stays: only meshes named after it are framed.
      if (readScene(name.c_str())) first = scene.records.num();
    } else {
      readMesh(name.c_str(), true);
    }
    if (reading.hasFailure()) {
      failedName = reading.failedName();
      failedReason = reading.failedReason();
    }
  }
  if (!failedName.empty()) showReadFailure(failedName.c_str(), failedReason.c_str());
  frameRecords(first);
  redraw();
}

void ViewerWindow::frameRecords(int first) {
  // As "Center mesh" sizes the dots, from the box's extent sum.
  const double sum = scene.frameRecords(first);
  if (sum > 0) dotSize = 0.05 * sum / 3;
}

void ViewerWindow::readDots(const char* name) {
  ReadResult result;
  result.file = name;
  std::ifstream is;
  if (openForReading(is, name, result.reason)) {
    DotSet fresh;
    result.complete = fresh.read(is);
    result.usable = fresh.num() > 0;
    if (!result.usable) {
      result.complete = false;
      result.reason = "it holds no dot";
      std::cerr << "Cannot read " << name << ": " << result.reason << '\n';
    } else {
      dots.swap(fresh);
      if (!result.complete) {
        result.reason = "only " + std::to_string(dots.num()) + " of " + std::to_string(dots.countRead()) +
                        " dots could be read";
        std::cerr << "Dots file " << name << ": " << result.reason << '\n';
      }
    }
  }
  noteRead(result);
  redraw();
}

double ViewerWindow::centerOnDots() {
  Box3 box;
  for (const Dot& dot : dots) box.add(dot.position);
  const double diagonal = scene.framePoints(box);
  redraw();
  return diagonal;
}

void ViewerWindow::spin(double angle) {
  const double d = spinAngle - angle;
  spinAngle = angle;
  scene.orbit(2, d);
}

void ViewerWindow::rotateUpDown(double value) {
  scene.orbit(0, 2 * kPi * (value - upDownValue));
  upDownValue = value;
}

void ViewerWindow::rotateLeftRight(double value) {
  scene.orbit(1, 2 * kPi * (value - rotLeftRightValue));
  rotLeftRightValue = value;
}

void ViewerWindow::centerOnMesh() {
  dotSize = 0.05 * scene.centerOnLargestMesh();
  redraw();
}

void ViewerWindow::toggleMipMapping() {
  toggle(flags.mipMapping);
  makeContextCurrent();
  scene.setMipMapping(flags.mipMapping);
}

void ViewerWindow::toggleShadows() {
  toggle(flags.shadows);
  if (flags.shadows) rebuildShadowMap();
}

void ViewerWindow::setHeadLight(bool on) {
  if (on && headLightIndex_ < 0) {
    headLightIndex_ = addHeadLight(scene.lights);
    if (headLightIndex_ < 0) std::cerr << "No head light: the scene has " << kMostLights << " lights\n";
  } else if (!on && headLightIndex_ >= 0) {
    removeLight(scene.lights, headLightIndex_);
    headLightIndex_ = -1;
  }
  flags.headLight = headLightIndex_ >= 0;
  showFlagsInMenu(flags);
  if (flags.shadows) rebuildShadowMap();
  redraw();
}

void ViewerWindow::noteWrite(const char* name, bool written, const std::string& reason) {
  if (written)
    reading.noteWritten();
  else
    reading.showWriteFailure(name, reason.c_str());
  updateTitle();
}

void ViewerWindow::showReadFailure(const char* name, const char* reason) {
  reading.showFailure(name, reason);
  updateTitle();
}

void ViewerWindow::clearReadFailure() {
  reading.clearFailure();
  updateTitle();
}

void ViewerWindow::updateTitle() {
  Fl_Window* top = window();
  if (!top) return;
  const std::string title = reading.title();
  // Unchanged titles are not set again, which would send the window manager
  // a new name each time.
  if (top->label() && title == top->label()) return;
  top->copy_label(title.c_str());
}
