// The view's frame: the first draw probes the driver and reads the default
// scene or the start files; every draw then draws the scene plainly or with
// shadows, the dots and curves, and the light markers and the DUro over them.

#include <FL/Fl.H>
#include <FL/gl.h>

#include <vector>

#include "app/CurveOverlay.h"
#include "app/DotDrawing.h"
#include "app/ViewerWindow.h"
#include "gl/GLCaps.h"
#include "io/PngWriter.h"
#include "scene/PlainFrame.h"

bool ViewerWindow::firstDrawDone = false;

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

std::vector<unsigned char> ViewerWindow::renderedPixels() {
  std::vector<unsigned char> rgb;
  if (!shown() || reading.reading()) return rgb;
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
