// The view's frame: the first draw probes the driver and reads the default
// scene or the start files; every draw then draws the scene plainly or with
// shadows, the dots and curves, and the light markers and the DUro over them.

#include <FL/Fl.H>
#include <FL/gl.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/CurveOverlay.h"
#include "app/DotDrawing.h"
#include "app/MeshCounts.h"
#include "app/ViewerWindow.h"
#include "app/ZoomScale.h"
#include "gl/GLCaps.h"
#include "io/PngWriter.h"
#include "scene/PlainFrame.h"

bool ViewerWindow::firstDrawDone = false;
double ViewerWindow::slowFrameMs = 40;
double ViewerWindow::stillDelay = 0.3;

void ViewerWindow::noteMotion() {
  if (fullFrameMs_ <= slowFrameMs || scene.reducedMeshes.empty()) return;
  scene.drawReduced = true;
  Fl::remove_timeout(endMotion, this);
  Fl::add_timeout(stillDelay, endMotion, this);
}

void ViewerWindow::endMotion(void* view) {
  ViewerWindow* viewer = static_cast<ViewerWindow*>(view);
  viewer->scene.drawReduced = false;
  viewer->redraw();
}

void ViewerWindow::collectReducedCopies(void* view) {
  ReducedMeshes& copies = static_cast<ViewerWindow*>(view)->scene.reducedMeshes;
  copies.collect();
  if (copies.building()) Fl::repeat_timeout(kCollectPeriod, collectReducedCopies, view);
}

void ViewerWindow::readStartFiles(void* view) {
  ViewerWindow* viewer = static_cast<ViewerWindow*>(view);
  viewer->readFiles(viewer->startFiles);
}

void ViewerWindow::draw() {
  // A read that handles events meanwhile leaves its meshes half built.
  if (reading.reading()) return;
  drawing_ = true;
  if (!firstDrawDone) {
    glCaps.probe();
    glCaps.configure(false);
    firstDrawDone = true;
    if (startFiles.empty()) {
      readScene("./meshes/room.sc");
      // The default scene is what the bare title stands for.
      reading.forgetShownName();
      updateTitle();
    } else {
      // Meshes opened without a scene are lit from the eye; a scene among
      // the files turns the head light off again.
      setHeadLight(true);
      // Read once the first frame is out, where a long read can show its
      // progress and keep the window answering.
      Fl::add_timeout(0, readStartFiles, this);
    }
  }
  // Whichever control changed the field of view, the slider shows it.
  if (zoomSlider) zoomSlider->value(zoomOfFieldOfView(scene.fieldOfView));
  if (countsBox) {
    const std::string counts = meshCountsText(drawnMeshCounts(scene));
    if (counts != (countsBox->label() ? countsBox->label() : "")) countsBox->copy_label(counts.c_str());
  }
  // The second click marker follows the camera.
  if (markers.num() == 2) markers[1].position = scene.lookPoint() + scene.centerOffset();
  // The frame and the light markers and DUro over it are drawn by the code
  // meshtool render uses; the dots and curves go between them.
  const auto start = std::chrono::steady_clock::now();
  if (flags.shadows && shadowMapStale_) {
    shadowMap.build();
    shadowMapStale_ = false;
  }
  if (flags.shadows)
    shadowMap.drawWithShadows(flags);
  else
    drawPlainFrame(scene, flags);
  drawOverlays();
  drawFrameOverlays(scene, flags);
  if (!scene.drawReduced) {
    // Timed to the end of the drawing, which a software driver does here.
    glFinish();
    fullFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (busyUntilFullFrame_) {
      busyUntilFullFrame_ = false;
      if (Fl_Window* top = top_window()) top->cursor(FL_CURSOR_DEFAULT);
    }
  }
  ++framesDrawn_;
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

std::vector<unsigned char> ViewerWindow::renderedPixels() {
  std::vector<unsigned char> rgb;
  if (!shown() || reading.reading()) return rgb;
  make_current();
  // Pictures are of the full meshes, even while they move.
  const bool reduced = scene.drawReduced;
  scene.drawReduced = false;
  draw();
  scene.drawReduced = reduced;
  glFinish();
  const int width = w(), height = h();
  std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return topDownRgb(rgba, width, height);
}

bool ViewerWindow::savePicture(const char* name, std::string* error) {
  const std::vector<unsigned char> rgb = renderedPixels();
  std::string why;
  if (rgb.empty()) {
    why = "the view is not shown";
    std::cerr << "Picture not written to " << name << ": " << why << '\n';
  } else if (writePng(name, w(), h(), 3, rgb.data(), why)) {
    return true;
  }
  if (error) *error = why;
  return false;
}
