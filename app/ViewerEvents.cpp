// The view's events: mouse presses, drags and releases go to the DUro first,
// then to picking and moving meshes, and drags of neither move the camera;
// keys arrive as shortcuts; the wheel moves the zoom slider; a drop of files
// reads them.

#include <FL/Fl.H>

#include <cmath>
#include <string>
#include <vector>

#include "app/DroppedFiles.h"
#include "app/HelpWindow.h"
#include "app/KeyCommands.h"
#include "app/ViewerWindow.h"
#include "app/ZoomScale.h"
#include "camera/CameraDrags.h"

namespace {

const Rgb kMarkerColor(0, 0, 1);

}  // namespace

bool ViewerWindow::duroGrabbed = false;
bool ViewerWindow::meshPicked = false;
Point2 ViewerWindow::pressPoint;
Point2 ViewerWindow::lastPoint;
int ViewerWindow::hoverEvents = 0;
ViewerWindow::CameraDrag ViewerWindow::cameraDrag = ViewerWindow::CameraDrag::kNone;
bool ViewerWindow::cameraDragged = false;

namespace {

ViewerWindow::CameraDrag cameraDragOfButton(int button, bool shift, bool ctrl) {
  using Drag = ViewerWindow::CameraDrag;
  switch (button) {
    case FL_LEFT_MOUSE: return shift ? Drag::kPan : ctrl ? Drag::kZoom : Drag::kOrbit;
    case FL_MIDDLE_MOUSE: return Drag::kPan;
    case FL_RIGHT_MOUSE: return Drag::kZoom;
    default: return Drag::kNone;
  }
}

}  // namespace

Point2 ViewerWindow::normalizedPosition(int x, int y) const {
  return scene.toNormalized(Point2(x, scene.height - y - 1));
}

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
    case FL_SHORTCUT: return handleShortcut(shift, ctrl);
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

int ViewerWindow::handleShortcut(bool shift, bool ctrl) {
  const int key = Fl::event_key();
  if (key == FL_Home) {
    centerOnMesh();
    return 1;
  }
  if (key == FL_F + 1 || (Fl::event_text() && Fl::event_text()[0] == '?')) {
    showHelpWindow();
    return 1;
  }
  redraw();
  if (!runKeyCommand(scene, key, shift, ctrl)) return 0;
  noteMotion();
  return 1;
}

int ViewerWindow::handlePush(int x, int y, bool shift) {
  duroGrabbed = flags.showDUro && scene.duro.press(x, y, shift);
  if (!duroGrabbed) {
    markers.clear();
    meshPicked = scene.pick(Point2(x, y));
    if (meshPicked) addMarker();
  }
  pressPoint = lastPoint = normalizedPosition(x, y);
  cameraDragged = false;
  cameraDrag = duroGrabbed || (meshPicked && flags.moveMesh)
                   ? CameraDrag::kNone
                   : cameraDragOfButton(Fl::event_button(), shift, (Fl::event_state() & FL_CTRL) != 0);
  redraw();
  return 1;
}

void ViewerWindow::dragCamera(const Point2& here) {
  if (!cameraDragged && length(here - pressPoint) < kClickDistance) return;
  cameraDragged = true;
  const Vector2 step = here - lastPoint;
  lastPoint = here;
  switch (cameraDrag) {
    case CameraDrag::kOrbit: orbitByDrag(scene, step); break;
    case CameraDrag::kPan: panByDrag(scene, step); break;
    case CameraDrag::kZoom: zoomByDrag(scene, step); break;
    case CameraDrag::kNone: break;
  }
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
  } else if (cameraDrag != CameraDrag::kNone) {
    dragCamera(normalizedPosition(x, y));
  }
  noteMotion();
  redraw();
  return 1;
}

int ViewerWindow::handleRelease(int x, int y, bool shift) {
  if (duroGrabbed) {
    scene.duro.release(x, y, shift);
  } else if (meshPicked && flags.showDUro && !cameraDragged &&
             length(normalizedPosition(x, y) - pressPoint) < kClickDistance) {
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
  cameraDrag = CameraDrag::kNone;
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
  const double zoom = zoomAfterWheel(scene.fieldOfView, steps);
  scene.setFieldOfView(fieldOfViewOfZoom(zoom));
  if (zoomSlider) zoomSlider->value(zoom);
  noteMotion();
  redraw();
  return 1;
}

int ViewerWindow::handleDrop(const char* text) {
  std::vector<std::string> names = droppedFileNames(text);
  if (names.empty()) return 1;
  readFiles(names);
  return 1;
}
