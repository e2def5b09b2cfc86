#include "gl/DrawRecording.h"

#include <EGL/egl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstring>

#include "gl/GLProcAddress.h"
#include "gl/MeshDrawing.h"
#include "utils/Mesh_Mesh.h"

#ifndef GL_FIRST_VERTEX_CONVENTION
#define GL_FIRST_VERTEX_CONVENTION 0x8E4D
#define GL_LAST_VERTEX_CONVENTION 0x8E4E
#endif

bool DrawRecording::enabled = true;
std::uint64_t DrawRecordingSet::frame_ = 0;
std::uint64_t DrawRecordingSet::uses_ = 0;

namespace {

// The recording being made, if any.
DrawRecording* recordingNow = nullptr;

// The context display lists go to: an offscreen (EGL) one or a window's.
const void* currentContext() {
  EGLContext egl = eglGetCurrentContext();
  if (egl != EGL_NO_CONTEXT) return egl;
  return glXGetCurrentContext();
}

using ProvokingVertexProc = void (*)(GLenum);

// glProvokingVertex of the current context, or null when the driver has no
// choice of convention (OpenGL 3.2, or one of its two extensions).
ProvokingVertexProc provokingVertex() {
  static const void* askedFor = nullptr;
  static ProvokingVertexProc proc = nullptr;
  const void* context = currentContext();
  if (context == askedFor) return proc;
  askedFor = context;
  proc = nullptr;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const bool core = version && (version[0] > '3' || (version[0] == '3' && version[1] == '.' && version[2] >= '2'));
  const bool extension = extensions && (std::strstr(extensions, "GL_ARB_provoking_vertex") ||
                                        std::strstr(extensions, "GL_EXT_provoking_vertex"));
  if (core || extension) {
    proc = reinterpret_cast<ProvokingVertexProc>(getGLProcAddress("glProvokingVertex"));
    if (!proc) proc = reinterpret_cast<ProvokingVertexProc>(getGLProcAddress("glProvokingVertexEXT"));
  }
  return proc;
}

}  // namespace

DrawRecording& DrawRecording::operator=(DrawRecording&& o) noexcept {
  if (this != &o) {
    release();
    take(o);
  }
  return *this;
}

void DrawRecording::take(DrawRecording& o) {
  list_ = o.list_;
  context_ = o.context_;
  firstVertex_ = o.firstVertex_;
  key_ = o.key_;
  o.list_ = 0;
  o.context_ = nullptr;
}

bool DrawRecording::holds(const DrawKey& key) const {
  return list_ != 0 && context_ == currentContext() && key_ == key;
}

void DrawRecording::draw(const DrawKey& key, const std::function<void()>& emit) {
  if (holds(key)) {
    replay();
    return;
  }
  release();
  const void* context = currentContext();
  if (!context || recordingNow) {
    emit();
    return;
  }
  const GLuint list = glGenLists(1);
  if (list == 0) {
    emit();
    return;
  }
  list_ = list;
  context_ = context;
  key_ = key;
  firstVertex_ = false;
  recordingNow = this;
  glNewList(list, GL_COMPILE);
  emit();
  glEndList();
  recordingNow = nullptr;
  if (glGetError() == GL_OUT_OF_MEMORY) {
    // A list the driver could not hold completely must not stand for the walk.
    release();
    emit();
    return;
  }
  replay();
}

void DrawRecording::replay() const {
  ProvokingVertexProc provoking = firstVertex_ ? provokingVertex() : nullptr;
  if (provoking) provoking(GL_FIRST_VERTEX_CONVENTION);
  glCallList(list_);
  if (provoking) provoking(GL_LAST_VERTEX_CONVENTION);
}

void DrawRecording::release() {
  if (list_ != 0 && context_ == currentContext()) glDeleteLists(list_, 1);
  list_ = 0;
  context_ = nullptr;
}

bool DrawRecording::batchingTriangles() {
  if (!recordingNow) return false;
  if (!meshDrawOptions.flatShading) return true;
  if (meshDrawOptions.drawEdges || !provokingVertex()) return false;
  recordingNow->firstVertex_ = true;
  return true;
}

void DrawRecordingSet::draw(const DrawKey& key, const std::function<void()>& emit) {
  if (!DrawRecording::enabled) {
    emit();
    return;
  }
  ++uses_;
  // Variants not drawn in this frame or the one before are dropped, and so
  // are lists of a context that is no longer current.
  places_.erase(std::remove_if(places_.begin(), places_.end(),
                               [&](const Place& p) {
                                 return !p.recording.holds(key) &&
                                        (p.recording.empty() || p.lastFrame + 1 < frame_);
                               }),
                places_.end());
  Place* hit = nullptr;
  for (Place& p : places_)
    if (p.recording.holds(key)) hit = &p;
  if (!hit) {
    if (int(places_.size()) < kPlaces) {
      places_.emplace_back();
      hit = &places_.back();
    } else {
      hit = &places_[0];
      for (Place& p : places_)
        if (p.lastUse < hit->lastUse) hit = &p;
    }
  }
  hit->lastUse = uses_;
  hit->lastFrame = frame_;
  hit->recording.draw(key, emit);
}

void DrawRecordingSet::release() { places_.clear(); }

int DrawRecordingSet::count() const {
  int n = 0;
  for (const Place& p : places_) n += p.recording.empty() ? 0 : 1;
  return n;
}

void FacePrimitives::begin(const Face* f) {
  const HEdge* h = f->herep;
  const bool triangle = h && h->next && h->next->next && h->next->next->next == h;
  if (batching_ && triangle) {
    if (!open_) glBegin(GL_TRIANGLES);
    open_ = true;
    inBatch_ = true;
    return;
  }
  finish();
  inBatch_ = false;
  glBegin(GL_POLYGON);
}
