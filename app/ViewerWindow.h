#pragma once
// The OpenGL view that fills most of the main window. It owns the scene (which
// is also the camera), the render flags, the shadow map, the dots, the click
// markers and the curves; it draws the whole frame in a fixed order and turns mouse and key
// events into DUro drags, picking, mesh moves and camera commands.

#include <FL/Fl_Gl_Window.H>

#include <string>

#include "app/DotSet.h"
#include "camera/Geometry.h"
#include "numerics/BSplineCurve.h"
#include "scene/RenderFlags.h"
#include "scene/SceneView.h"
#include "scene/ShadowMap.h"
#include "utils/Mesh_Array.h"

class ViewerWindow : public Fl_Gl_Window {
 public:
  // RGB, double-buffered, with alpha and depth buffers (mode value 26).
  static constexpr int kGlMode = FL_RGB | FL_DOUBLE | FL_ALPHA | FL_DEPTH;
  // A press and release closer than this, in normalised view units, is a click.
  static constexpr double kClickDistance = 0.01;

  ViewerWindow(int x, int y, int w, int h, const char* label = nullptr);
  ~ViewerWindow() override;
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  // The readers; the mesh readers set the dot size from the mesh read and all
  // but readScene redraw. A read that yields nothing usable (the file cannot
  // be opened, or holds no vertex and no face, no scene, no dot or no curve)
  // leaves the scene, the dots and the curves exactly as they were. A read
  // that failed, in full or in part, is shown in the window's title until
  // the next read that succeeds.
  virtual void readMesh(const char* name, bool additional);
  virtual void readMeshTexture(const char* name, bool additional);
  // Replaces the scene, turns per-vertex colour off and sizes the dots to the
  // scene. No redraw: the first draw calls it from inside a draw.
  virtual void readScene(const char* name);
  // Reads a curve file into a new curve (append, or no curve yet) or into the
  // last curve.
  virtual void readCurve(const char* name, bool append);
  // An additional mesh read with the mesh reader; the dot size is kept.
  virtual void readInventor(const char* name);

  // Replaces the dots by a dots file's content, when it holds a dot.
  void readDots(const char* name);
  // Frames the camera on the dots' bounding box; returns its diagonal.
  double centerOnDots();

  // The incremental camera controls: each turns the camera by the change of
  // its control since the last call.
  void spin(double angle);
  void rotateUpDown(double value);
  void rotateLeftRight(double value);
  // Frames the largest mesh and sizes the dots to it.
  void centerOnMesh();
  void toggleMipMapping();
  // Flips shadows; turning them on rebuilds the shadow map's depth images.
  void toggleShadows();

  // The title of the main window (this view's window()) tells of the last
  // read that failed until the next read succeeds; no dialog is shown. A
  // failure replaces the one shown before.
  void showReadFailure(const char* name, const char* reason);
  void clearReadFailure();
  bool hasReadFailure() const { return !failedName_.empty(); }
  // Composes the main window's title: "Mesh viewer", or "Mesh viewer -
  // cannot read NAME: reason" while a read failure is shown. Every change of
  // the title goes through here.
  void updateTitle();

  // Normalised view position of a pixel (y down from the top of the view).
  Point2 normalizedPosition(int x, int y) const;

  int handle(int event) override;

  DotSet dots;
  DotSet markers;  // the click markers: the picked point, then the look point
  SceneView scene;
  RenderFlags flags;
  ShadowMap shadowMap{scene};  // after flags, before curves
  Array<BSplineCurve*> curves;  // owned
  double spinAngle = 0;
  double upDownValue = 0;
  double rotLeftRightValue = 0;
  double dotSize = 1.0;

  // Shared by all views (there is only one).
  static bool firstDrawDone;
  static bool duroGrabbed;  // the last press was taken by the DUro
  static bool meshPicked;   // the last press hit a mesh
  static Point2 pressPoint;
  static Point2 lastPoint;  // at the last press or mesh-moving drag step
  static int hoverEvents;   // mouse moves since the DUro highlight last changed

 protected:
  void draw() override;

 private:
  // The dots, the click markers and the curves.
  void drawOverlays();
  void addMarker();
  // Makes the view's context current for readers that upload textures
  // outside a draw; does nothing before the window is shown.
  void makeContextCurrent();
  // Shows the failure of a read that was not complete, or clears the one
  // shown after a read that was.
  void noteRead(const ReadResult& result);
  // Renders the shadow map's depth images anew with the view's context.
  void rebuildShadowMap();
  int handlePush(int x, int y, bool shift);
  int handleDrag(int x, int y, bool shift, bool ctrl);
  int handleRelease(int x, int y, bool shift);
  int handleMove(int x, int y);

  std::string failedName_;  // empty while no read failure is shown
  std::string failedReason_;
};
