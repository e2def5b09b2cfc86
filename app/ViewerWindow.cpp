#include "app/ViewerWindow.h"

#include <FL/Fl.H>
#include <FL/gl.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/CurveOverlay.h"
#include "app/DotDrawing.h"
#include "app/KeyCommands.h"
#include "app/MainMenu.h"
#include "gl/GLCaps.h"
#include "scene/FileOpening.h"
#include "scene/PlainFrame.h"

namespace {

constexpr double kPi = 3.141592653589793;
const Rgb kMarkerColor(0, 0, 1);

}  // namespace

bool ViewerWindow::firstDrawDone = false;
bool ViewerWindow::duroGrabbed = false;
bool ViewerWindow::meshPicked = false;
Point2 ViewerWindow::pressPoint;
Point2 ViewerWindow::lastPoint;
int ViewerWindow::hoverEvents = 0;

ViewerWindow::ViewerWindow(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label) {
  mode(kGlMode);
  // The view keeps this size for its whole life.
  scene.setSize(w, h);
  scene.setNearFar(0.001, 1000);
}

ViewerWindow::~ViewerWindow() {
  for (BSplineCurve* curve : curves) delete curve;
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
}

void ViewerWindow::noteRead(const ReadResult& result) {
  if (!result.complete)
    showReadFailure(result.file.c_str(), result.reason.c_str());
  else
    clearReadFailure();
}

void ViewerWindow::readMesh(const char* name, bool additional) {
  makeContextCurrent();
  const ReadResult result = scene.readMesh(name, additional);
  noteRead(result);
  if (result.usable) dotSize = 0.05 * scene.records[scene.currentIndex].bboxExtent.x;
  redraw();
}

void ViewerWindow::readMeshTexture(const char* name, bool additional) {
  makeContextCurrent();
  const ReadResult result = scene.readMeshTexture(name, additional);
  noteRead(result);
  if (result.usable) dotSize = 0.05 * scene.records[scene.currentIndex].bboxExtent.x;
  redraw();
}

void ViewerWindow::readScene(const char* name) {
  makeContextCurrent();
  const ReadResult result = scene.readScene(name);
  noteRead(result);
  // New lights and a new scene box: the depth images are made anew. After a
  // failed read they are made of the scene as it was, which the first draw
  // needs when the default scene is missing.
  shadowMap.computeSize();
  rebuildShadowMap();
  if (!result.usable) return;
  flags.perVertexColor = false;
  showFlagsInMenu(flags);
  dotSize = 0.01 * scene.sceneExtent.x;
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
  makeContextCurrent();
  noteRead(scene.readMesh(name, true));
  redraw();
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
  Point3 low(1e30, 1e30, 1e30), high(-1e30, -1e30, -1e30);
  for (const Dot& dot : dots) {
    for (int c = 0; c < 3; ++c) {
      if (dot.position[c] < low[c]) low[c] = dot.position[c];
      if (dot.position[c] > high[c]) high[c] = dot.position[c];
    }
  }
  const Point3 centre = low + (high - low) / 2;
  scene.frameBox(centre, 2 * (high - centre));
  redraw();
  return length(high - low);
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

void ViewerWindow::showReadFailure(const char* name, const char* reason) {
  failedName_ = name;
  failedReason_ = reason;
  updateTitle();
}

void ViewerWindow::clearReadFailure() {
  failedName_.clear();
  failedReason_.clear();
  updateTitle();
}

void ViewerWindow::updateTitle() {
  Fl_Window* top = window();
  if (!top) return;
  std::string title = "Mesh viewer";
  if (!failedName_.empty()) title += " - cannot read " + failedName_ + ": " + failedReason_;
  // Unchanged titles are not set again, which would send the window manager
  // a new name each time.
  if (top->label() && title == top->label()) return;
  top->copy_label(title.c_str());
}

Point2 ViewerWindow::normalizedPosition(int x, int y) const {
  return scene.toNormalized(Point2(x, scene.height - y - 1));
}

// --- Drawing ---

void ViewerWindow::draw() {
  if (!firstDrawDone) {
    glCaps.probe();
    glCaps.configure(false);
    firstDrawDone = true;
    static char defaultScene[1024];
    std::snprintf(defaultScene, sizeof defaultScene, "%s%s", "./", "meshes/room.sc");
    readScene(defaultScene);
  }
  // The second click marker follows the camera.
  if (markers.num() == 2) markers[1].position = scene.lookPoint() + scene.centerOffset();
  // The frame and the light markers and DUro over it are drawn by the code
  // meshtool render uses; the dots and curves go between them.
  if (flags.shadows)
    shadowMap.drawWithShadows(flags);
  else
    drawPlainFrame(scene, flags);
  drawOverlays();
  drawFrameOverlays(scene, flags);
}

void ViewerWindow::drawOverlays() {
  if (flags.showDots) {
    if (flags.showOffsets) {
      drawDotsWithOffsets(dots, dotSize);
      drawDotsWithOffsets(markers, dotSize);
    } else {
      drawDots(dots, dotSize);
      drawDots(markers, dotSize);
    }
  }
  if (flags.showCurves) drawCurves(curves);
}

// --- Events ---

void ViewerWindow::addMarker() { markers.add(scene.lookPoint() + scene.centerOffset(), kMarkerColor, -1); }

int ViewerWindow::handle(int event) {
  const int x = Fl::event_x();
  const int y = Fl::event_y();
  const bool shift = (Fl::event_state() & FL_SHIFT) != 0;
  const bool ctrl = (Fl::event_state() & FL_CTRL) != 0;
  switch (event) {
    case FL_PUSH: return handlePush(x, y, shift);
    case FL_DRAG: return handleDrag(x, y, shift, ctrl);
    case FL_RELEASE: return handleRelease(x, y, shift);
    case FL_MOVE: return handleMove(x, y);
    // The view takes the keyboard focus and swallows key presses: its key
    // commands arrive as shortcuts, after the focus widget had its chance.
    case FL_FOCUS:
    case FL_UNFOCUS:
    case FL_KEYDOWN: return 1;
    case FL_SHORTCUT:
      redraw();
      return runKeyCommand(scene, Fl::event_key(), shift, ctrl) ? 1 : 0;
    default: return Fl_Gl_Window::handle(event);
  }
}

int ViewerWindow::handlePush(int x, int y, bool shift) {
  duroGrabbed = flags.showDUro && scene.duro.press(x, y, shift);
  if (!duroGrabbed) {
    markers.clear();
    meshPicked = scene.pick(Point2(x, y));
    if (meshPicked) addMarker();
  }
  pressPoint = lastPoint = normalizedPosition(x, y);
  redraw();
  return 1;
}

int ViewerWindow::handleDrag(int x, int y, bool shift, bool ctrl) {
  if (duroGrabbed) {
    scene.duro.drag(x, y, shift);
  } else if (meshPicked && flags.moveMesh) {
    const Point2 here = normalizedPosition(x, y);
    const Vector2 delta = here - lastPoint;
    if (shift)
      scene.scaleCurrentMesh(delta);
    else if (ctrl)
      scene.rotateCurrentMesh(delta);
    else
      scene.moveCurrentMesh(delta);
    lastPoint = here;
  }
  redraw();
  return 1;
}

int ViewerWindow::handleRelease(int x, int y, bool shift) {
  if (duroGrabbed) {
    scene.duro.release(x, y, shift);
  } else if (meshPicked && flags.showDUro && length(normalizedPosition(x, y) - pressPoint) < kClickDistance) {
    addMarker();
    if (!flags.centerObject)
      scene.focusOnCurrentMesh();
    else if (shift)
      scene.centerOnPickedPoint();
    else
      scene.centerOnCurrentMesh();
  }
  meshPicked = false;
  duroGrabbed = false;
  redraw();
  return 1;
}

// Redraws when the highlighted handle changes and once more on the first move
// after that.
int ViewerWindow::handleMove(int x, int y) {
  if (flags.showDUro) {
    bool changed = false;
    flags.duroHighlight = scene.duro.hover(x, y, changed);
    if (changed) {
      hoverEvents = 0;
      redraw();
    } else {
      ++hoverEvents;
    }
  } else {
    flags.duroHighlight = false;
    ++hoverEvents;
  }
  if (hoverEvents == 1) redraw();
  return 1;
}
