#include "app/ViewerWindow.h"

#include <FL/Fl.H>
#include <FL/filename.H>
#include <FL/gl.h>
#include <FL/x.H>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/CurveOverlay.h"
#include "app/DotDrawing.h"
#include "app/DroppedFiles.h"
#include "app/KeyCommands.h"
#include "app/MainMenu.h"
#include "gl/GLCaps.h"
#include "scene/CameraSteps.h"
#include "io/FileOpening.h"
#include "scene/PlainFrame.h"
#include "io/PngWriter.h"
#include "scene/RecordMotion.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr double kPi = 3.141592653589793;
const Rgb kMarkerColor(0, 0, 1);

// The field of view the "Zoom" slider gives at the ends of its range
// (fov = pi - value * pi, value 0.0001 to 0.999), and the factor of one wheel
// step, that of the n and p keys.
constexpr double kNarrowestView = kPi - 0.999 * kPi;
constexpr double kWidestView = kPi - 0.0001 * kPi;
constexpr double kWheelZoomFactor = 1.1;

bool isSceneName(const std::string& name) {
  return name.size() >= 3 && name.compare(name.size() - 3, 3, ".sc") == 0;
}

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

bool ViewerWindow::refuseWhileReading(const char* name) const {
  if (!reading_) return false;
  std::cerr << "Not read: " << name << ": " << readingName_ << " is being read\n";
  return true;
}

template <typename Read>
ReadResult ViewerWindow::runRead(const char* name, Read read) {
  if (refuseWhileReading(name)) {
    ReadResult refused;
    refused.file = name;
    refused.reason = "another file is being read";
    return refused;
  }
  reading_ = true;
  readingName_ = name;
  scene.readProgress = [this](double fraction) { showProgress(fraction); };
  makeContextCurrent();
  const ReadResult result = read();
  scene.readProgress = nullptr;
  reading_ = false;
  if (readPercent_ >= 0) {
    readPercent_ = -1;
    if (Fl_Window* top = top_window()) top->cursor(FL_CURSOR_DEFAULT);
  }
  if (result.usable) shownName_ = fl_filename_name(name);
  noteRead(result);  // composes the title
  return result;
}

// The reader reports after every 65 536 lines (or faces) at the earliest; a
// first report at a fraction that puts the whole file beyond kLongReadLines
// starts the display.
void ViewerWindow::showProgress(double fraction) {
  if (readPercent_ < 0) {
    if (fraction <= 0 || fraction >= 1 || 65536 / fraction < kLongReadLines) return;
    if (Fl_Window* top = top_window()) top->cursor(FL_CURSOR_WAIT);
  }
  readPercent_ = fraction >= 1 ? 100 : int(fraction * 100);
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
  const ReadResult result = runRead(name, [&] { return scene.readMesh(name, additional); });
  if (result.usable) dotSize = 0.05 * scene.records[scene.currentIndex].bboxExtent.x;
  redraw();
}

void ViewerWindow::readMeshTexture(const char* name, bool additional) {
  const ReadResult result = runRead(name, [&] { return scene.readMeshTexture(name, additional); });
  if (result.usable) dotSize = 0.05 * scene.records[scene.currentIndex].bboxExtent.x;
  redraw();
}

void ViewerWindow::readScene(const char* name) {
  if (refuseWhileReading(name)) return;
  const ReadResult result = runRead(name, [&] { return scene.readScene(name); });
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
  runRead(name, [&] { return scene.readMesh(name, true); });
  redraw();
}

void ViewerWindow::readFiles(const std::vector<std::string>& names) {
  int first = scene.records.num();
  // A later file that reads well would take the failure of an earlier one
  // out of the title: the last failure of the batch stays shown.
  std::string failedName, failedReason;
  for (const std::string& name : names) {
    if (isSceneName(name)) {
      readScene(name.c_str());
      if (!hasReadFailure()) first = 0;
    } else {
      readMesh(name.c_str(), true);
    }
    if (hasReadFailure()) {
      failedName = failedName_;
      failedReason = failedReason_;
    }
  }
  if (!failedName.empty()) showReadFailure(failedName.c_str(), failedReason.c_str());
  frameRecords(first);
  redraw();
}

void ViewerWindow::frameRecords(int first) {
  Point3 lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
  bool any = false;
  for (int i = first < 0 ? 0 : first; i < scene.records.num(); ++i) {
    const MeshRecord& r = scene.records[i];
    if (r.mesh->numVertices() == 0) continue;
    // The box helper puts the given extent on each side of the centre.
    widenByPlacedBox(r.transform, r.bboxCentre, r.bboxExtent / 2, lo, hi);
    any = true;
  }
  if (!any) return;
  const Point3 centre = lo + (hi - lo) / 2;
  const Vector3 size = hi - lo;
  scene.frameBox(centre, size);
  scene.duro.setFocusDistance(length(centre - scene.position()));
  // As "Center mesh" does, with the box's extent sum (at least its 0.001).
  double sum = size.x + size.y + size.z;
  if (sum < 0.001) sum = 0.001;
  keyTranslationStep = sum / 30;
  dotSize = 0.05 * sum / 3;
}

std::vector<unsigned char> ViewerWindow::renderedPixels() {
  std::vector<unsigned char> rgb;
  if (!shown() || reading_) return rgb;
  make_current();
  draw();
  glFinish();
  const int width = w(), height = h();
  std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return topDownRgb(rgba, width, height);
}

bool ViewerWindow::savePicture(const char* name) {
  const std::vector<unsigned char> rgb = renderedPixels();
  if (rgb.empty()) {
    std::cerr << "Picture not written to " << name << ": the view is not shown\n";
    return false;
  }
  return writePng(name, w(), h(), 3, rgb.data());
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
  if (!failedName_.empty())
    title += " - cannot read " + failedName_ + ": " + failedReason_;
  else if (!shownName_.empty())
    title += " - " + shownName_;
  if (readPercent_ >= 0)
    title += " - reading " + std::string(fl_filename_name(readingName_.c_str())) + ": " +
             std::to_string(readPercent_) + "%";
  // Unchanged titles are not set again, which would send the window manager
  // a new name each time.
  if (top->label() && title == top->label()) return;
  top->copy_label(title.c_str());
}

Point2 ViewerWindow::normalizedPosition(int x, int y) const {
  return scene.toNormalized(Point2(x, scene.height - y - 1));
}

// --- Drawing ---

void ViewerWindow::readStartFiles(void* view) {
  ViewerWindow* viewer = static_cast<ViewerWindow*>(view);
  viewer->readFiles(viewer->startFiles);
}

void ViewerWindow::draw() {
  // A read that handles events meanwhile leaves its meshes half built.
  if (reading_) return;
  drawing_ = true;
  if (!firstDrawDone) {
    glCaps.probe();
    glCaps.configure(false);
    firstDrawDone = true;
    if (startFiles.empty()) {
      static char defaultScene[1024];
      std::snprintf(defaultScene, sizeof defaultScene, "%s%s", "./", "meshes/room.sc");
      readScene(defaultScene);
      // The default scene is what the bare title stands for.
      shownName_.clear();
      updateTitle();
    } else {
      // Read once the first frame is out, where a long read can show its
      // progress and keep the window answering.
      Fl::add_timeout(0, readStartFiles, this);
    }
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
  drawing_ = false;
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
    case FL_MOUSEWHEEL: return handleWheel(Fl::event_dy());
    // A drag of files: taking the enter, drag and release events asks the
    // toolkit for the dropped text, which arrives as a paste.
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
    case FL_DND_RELEASE: return 1;
    case FL_PASTE: return handleDrop(Fl::event_text());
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

int ViewerWindow::handleWheel(int steps) {
  if (steps == 0) return 0;  // a sideways scroll
  double fov = scene.fieldOfView * std::pow(kWheelZoomFactor, steps);
  if (fov < kNarrowestView) fov = kNarrowestView;
  if (fov > kWidestView) fov = kWidestView;
  scene.setFieldOfView(fov);
  redraw();
  return 1;
}

int ViewerWindow::handleDrop(const char* text) {
  std::vector<std::string> names = droppedFileNames(text);
  if (names.empty()) return 1;
  readFiles(names);
  return 1;
}
