#pragma once
// The OpenGL view that fills most of the main window. It owns the scene (which
// is also the camera), the render flags, the shadow map, the dots, the click
// markers, the curves and the reading session. Its three parts:
// ViewerWindow.cpp reads files and runs the commands, ViewerFrame.cpp draws
// the whole frame in a fixed order, and ViewerEvents.cpp turns mouse and key
// events into DUro drags, picking, mesh moves and camera commands.

#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Valuator.H>

#include <optional>
#include <string>
#include <vector>

#include "app/DotSet.h"
#include "app/ReadingSession.h"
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
  // scene. No redraw: the first draw calls it from inside a draw. True when
  // the scene (and its camera) replaced what was shown.
  virtual bool readScene(const char* name);
  // Reads a curve file into a new curve (append, or no curve yet) or into the
  // last curve.
  virtual void readCurve(const char* name, bool append);
  // An additional mesh read with the mesh reader; the dot size is kept.
  virtual void readInventor(const char* name);

  // Reads files as the command line and a drop give them, in order: a .sc
  // file as the scene, any other file as an additional mesh. Then the camera
  // frames the meshes read (after a scene, only those named after it; a
  // scene alone keeps its own camera) and the view redraws.
  void readFiles(const std::vector<std::string>& names);
  // Frames the camera on the records from index `first` on
  // (SceneView::frameRecords) and sizes the dots to their box.
  void frameRecords(int first);
  // Files read right after the first draw, in place of the default scene.
  std::vector<std::string> startFiles;
  // Set when the main window is closed: the files of a batch still to be
  // read are not read.
  bool closing = false;


  // Draws the frame as the view shows it (the DUro and the overlays
  // included) and writes it as an RGB PNG of the view's size; an old file of
  // the name stays as it was unless the whole picture was written. False
  // (with a line on standard error) when nothing was written.
  bool savePicture(const char* name, std::string* error = nullptr);
  // Shows a failed write in the title, or takes a write failure shown away.
  void noteWrite(const char* name, bool written, const std::string& reason);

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
  // Motion of the camera or a mesh: while full frames take longer than
  // slowFrameMs, the meshes with a reduced copy are drawn from it until
  // stillDelay seconds after the last motion, when the full frame returns.
  void noteMotion();
  static double slowFrameMs;
  static double stillDelay;
  // The last full frame's time, in milliseconds.
  double fullFrameMs() const { return fullFrameMs_; }
  // Frames drawn so far, each shown by a buffer swap.
  long framesDrawn() const { return framesDrawn_; }

  // Adds or removes the head light (duro/HeadLight.h) and ticks View > "Head
  // light". Reading a scene turns it off: the scene brings its own lights.
  void setHeadLight(bool on);

  // The title of the main window (this view's window()) tells of the last
  // read that failed until the next read succeeds; no dialog is shown.
  void showReadFailure(const char* name, const char* reason);
  void clearReadFailure();
  // Sets the main window's title to the reading session's; every change of
  // the title goes through here.
  void updateTitle();

  // Normalised view position of a pixel (y down from the top of the view).
  Point2 normalizedPosition(int x, int y) const;

  int handle(int event) override;
  // The camera, the DUro, picking and the pictures follow the view's size;
  // the shadow map's depth images are made anew at the next draw.
  void resize(int x, int y, int w, int h) override;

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
  // The "Zoom" slider, which every draw sets to the camera's field of view
  // (none in a view without the main window's panel).
  Fl_Valuator* zoomSlider = nullptr;
  // The box that every draw labels with the vertices and faces drawn.
  Fl_Widget* countsBox = nullptr;
  // What the title tells of the reads; one read at a time. While a long mesh
  // file is read the pointer is busy.
  ReadingSession reading;

  // Shared by all views (there is only one).
  static bool firstDrawDone;
  static bool duroGrabbed;  // the last press was taken by the DUro
  static bool meshPicked;   // the last press hit a mesh
  static Point2 pressPoint;
  static Point2 lastPoint;  // at the last press or mesh-moving drag step
  static int hoverEvents;   // mouse moves since the DUro highlight last changed
  // What a drag that neither the DUro nor "Move mesh" takes does to the
  // camera: left orbits, middle or Shift + left pans, right or Ctrl + left
  // zooms. It starts once the pointer is a click distance from the press.
  enum class CameraDrag { kNone, kOrbit, kPan, kZoom };
  static CameraDrag cameraDrag;
  static bool cameraDragged;  // the drag of the last press moved the camera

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
  // Home centres the mesh, F1 or "?" opens the help; other keys are the
  // camera's (runKeyCommand).
  int handleShortcut(bool shift, bool ctrl);
  int handlePush(int x, int y, bool shift);
  int handleDrag(int x, int y, bool shift, bool ctrl);
  // One step of the camera drag the press chose, to the normalised point.
  void dragCamera(const Point2& here);
  int handleRelease(int x, int y, bool shift);
  int handleMove(int x, int y);
  // The wheel moves the "Zoom" slider (zoomAfterWheel); a step up zooms in.
  int handleWheel(int steps);
  // A drop: the files of the dropped text, read as readFiles does.
  int handleDrop(const char* text);
  // The frame as draw() leaves it, drawn again into the back buffer and read
  // from there, RGB rows top first.
  std::vector<unsigned char> renderedPixels();
  // Runs one read of `name`: the progress of a long mesh read shows in the
  // title and the pointer, and the events that arrive meanwhile are handled;
  // a read that gives something usable names its file in the title, one that
  // fails shows why. Nothing (and a line on standard error) when another read
  // runs: a read the events ask for meanwhile is refused.
  template <typename Read>
  std::optional<ReadResult> runRead(const char* name, Read read);
  void showProgress(double fraction);
  static void readStartFiles(void* view);

  bool drawing_ = false;
  bool shadowMapStale_ = false;
  double fullFrameMs_ = 0;
  long framesDrawn_ = 0;
  bool busyUntilFullFrame_ = false;  // the pointer waits for the next full frame
  static void endMotion(void* view);
  // Takes the reduced copies the workers have built, every kCollectPeriod
  // seconds while any still builds.
  static void collectReducedCopies(void* view);
  static constexpr double kCollectPeriod = 0.02;
  int headLightIndex_ = -1;  // in scene.lights, while the head light is on  // the view changed size since the last build
};
