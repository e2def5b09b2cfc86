#pragma once
// The OpenGL view that fills most of the main window. It owns the scene (which
// is also the camera), the render flags, the shadow map, the dots, the click
// markers and the curves; it draws the whole frame in a fixed order and turns mouse and key
// events into DUro drags, picking, mesh moves and camera commands.

#include <FL/Fl_Gl_Window.H>

#include <string>
#include <vector>

#include "app/DotSet.h"
#include "geometry/Geometry.h"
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

  // Reads files as the command line and a drop give them, in order: a .sc
  // file as the scene, any other file as an additional mesh. Then the camera
  // frames the records read (all of them after a scene) and the view redraws.
  void readFiles(const std::vector<std::string>& names);
  // Frames the camera on the box of the records from index `first` on, placed
  // by their transforms, as "Center mesh" frames one mesh: the focus on the
  // box centre, the key step and the dot size from its size. Records without
  // vertices do not count; with none left the camera stays.
  void frameRecords(int first);
  // Files read right after the first draw, in place of the default scene.
  std::vector<std::string> startFiles;

  const std::string& shownName() const { return shownName_; }
  // The percentage a long read shows, -1 while none is shown.
  int readPercent() const { return readPercent_; }
  // A mesh file of more lines (or, in an exchange format, more faces) than
  // this shows the busy pointer and its progress in the title while it is read.
  static constexpr double kLongReadLines = 200000;

  // Draws the frame as the view shows it (the DUro and the overlays
  // included) and writes it as an RGB PNG of the view's size; an old file of
  // the name stays as it was unless the whole picture was written. False
  // (with a line on standard error) when nothing was written.
  bool savePicture(const char* name);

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
  // Composes the main window's title: "Mesh viewer" with the default scene,
  // "Mesh viewer - NAME" once NAME (a scene, or the last mesh read) is shown,
  // or "Mesh viewer - cannot read NAME: reason" while a read failure is
  // shown; while a long mesh file is read, the percentage read follows.
  // Every change of the title goes through here.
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
  // The wheel changes the field of view as the "Zoom" slider does, within its
  // range; a step up zooms in.
  int handleWheel(int steps);
  // A drop: the files of the dropped text, read as readFiles does.
  int handleDrop(const char* text);
  // The frame as draw() leaves it, drawn again into the back buffer and read
  // from there, RGB rows top first.
  std::vector<unsigned char> renderedPixels();
  // Runs one read of `name`: the progress of a long mesh read shows in the
  // title and the pointer, and the events that arrive meanwhile are handled
  // (see refuseWhileReading); a read that gives something usable names its
  // file in the title, one that fails shows why.
  // A read they ask for is refused, with a line on standard error, while
  // another runs.
  bool refuseWhileReading(const char* name) const;
  template <typename Read>
  ReadResult runRead(const char* name, Read read);
  void showProgress(double fraction);
  static void readStartFiles(void* view);

  std::string shownName_;    // base name of what the title names
  std::string readingName_;  // the file being read
  int readPercent_ = -1;
  bool reading_ = false;
  bool drawing_ = false;

  std::string failedName_;  // empty while no read failure is shown
  std::string failedReason_;
};
