#include "gl/DrawRecording.h"

#include <EGL/egl.h>
#include <GL/glx.h>

#include <algorithm>

#include "utils/Mesh_Mesh.h"

bool DrawRecording::enabled = true;
std::uint64_t DrawRecordingSet::frame_ = 0;
// Counts draw calls over all sets and serves as the clock for finding the least recently used
// place.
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

}  // namespace

DrawRecording& DrawRecording::operator=(DrawRecording&& o) noexcept {
  // Without this test a self-assignment would delete the list it is meant to keep.
  if (this != &o) {
    release();
    take(o);
  }
  return *this;
}

void DrawRecording::take(DrawRecording& o) {
  list_ = o.list_;
  context_ = o.context_;
  key_ = o.key_;
  steps_ = std::move(o.steps_);
  buffers_ = std::move(o.buffers_);
  outOfMemory_ = o.outOfMemory_;
  o.list_ = 0;
  o.context_ = nullptr;
  o.steps_.clear();
  o.buffers_.clear();
}

bool DrawRecording::holds(const DrawKey& key) const { return holds(key, currentContext()); }

bool DrawRecording::holds(const DrawKey& key, const void* context) const {
  // glGenLists returns 0 only on failure, so 0 can stand for no list. List numbers have meaning
  // only in their own context, hence the context test.
  return list_ != 0 && context_ == context && key_ == key;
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
  recordingNow = this;
  glNewList(list, GL_COMPILE);
  emit();
  glEndList();
  recordingNow = nullptr;
  const bool stepListsMade = std::all_of(steps_.begin(), steps_.end(), [](const Step& s) { return s.listAfter; });
  if (glGetError() == GL_OUT_OF_MEMORY || outOfMemory_ || !stepListsMade) {
    // A list the driver could not hold completely must not stand for the walk.
    release();
    emit();
    return;
  }
  replay();
}

void DrawRecording::replay() const {
  glCallList(list_);
  for (const Step& s : steps_) {
    if (s.run) s.run();
    glCallList(s.listAfter);
  }
}

void DrawRecording::release() {
  if (list_ != 0 && context_ == currentContext()) {
    glDeleteLists(list_, 1);
    for (const Step& s : steps_)
      if (s.listAfter) glDeleteLists(s.listAfter, 1);
    for (auto& b : buffers_) b.buffers->release();
  }
  list_ = 0;
  context_ = nullptr;
  steps_.clear();
  buffers_.clear();
  outOfMemory_ = false;
}

bool DrawRecording::batching() {
  return recordingNow != nullptr;
}

void DrawRecording::splitList(std::function<void()> step, const std::function<void()>& whileClosed) {
  glEndList();
  if (whileClosed) whileClosed();
  const GLuint next = glGenLists(1);
  steps_.push_back(Step{std::move(step), next});
  // Without a name the recording is dropped at its end (stepListsMade); the
  // calls until then go to the first list, which is deleted with it.
  glNewList(next != 0 ? next : list_, GL_COMPILE);
}

void DrawRecording::addStep(std::function<void()> step) {
  if (recordingNow) recordingNow->splitList(std::move(step), nullptr);
}

MeshBuffers* DrawRecording::buffersFor(const Mesh& mesh, bool withEdges, bool flatCorners) {
  DrawRecording* r = recordingNow;
  if (!r) return nullptr;
  withEdges = withEdges && !flatCorners;
  MeshBuffers* found = nullptr;
  for (auto& b : r->buffers_)
    if (b.mesh == &mesh && b.flatCorners == flatCorners) found = b.buffers.get();
  const bool needFaces = !found, needEdges = withEdges && !(found && found->hasEdges());
  if (!needFaces && !needEdges) return found;
  // The buffers are filled between two lists, so that nothing of their
  // upload is compiled into one.
  bool ok = false;
  r->splitList(nullptr, [&] {
    // Errors of the calls before go to the recording's own check at its end;
    // the uploads then report only their own.
    for (int i = 0; i < 8; ++i) {
      const GLenum error = glGetError();
      if (error == GL_NO_ERROR) break;
      if (error == GL_OUT_OF_MEMORY) r->outOfMemory_ = true;
    }
    if (needFaces) {
      auto made = std::make_unique<MeshBuffers>();
      if (flatCorners ? made->buildFlatCorners(mesh) : made->build(mesh)) {
        found = made.get();
        r->buffers_.push_back(Buffers{&mesh, flatCorners, std::move(made)});
      }
    }
    ok = found && (!needEdges || found->buildEdges(mesh));
  });
  return ok ? found : nullptr;
}

void DrawRecordingSet::draw(const DrawKey& key, const std::function<void()>& emit) {
  if (!DrawRecording::enabled) {
    emit();
    return;
  }
  ++uses_;
  const void* context = currentContext();
  // Variants not drawn in this frame or the one before are dropped, and so
  // are lists of a context that is no longer current.
  places_.erase(std::remove_if(places_.begin(), places_.end(),
                               [&](const Place& p) {
                                 // A match stays whatever its age. In frame 10 a place last drawn
                                 // in frame 9 is kept and one from frame 8 goes.
                                 return !p.recording.holds(key, context) &&
                                        (p.recording.empty() || p.lastFrame + 1 < frame_);
                               }),
                places_.end());
  // Looked up only now, because the erase above moves places about.
  Place* hit = nullptr;
  for (Place& p : places_)
    if (p.recording.holds(key, context)) hit = &p;
  if (!hit) {
    if (int(places_.size()) < kPlaces) {
      places_.emplace_back();
      hit = &places_.back();
    } else {
      // With all places taken, the least recently used one is reused; its recording releases the
      // old list when it finds the key does not match.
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

std::size_t DrawRecording::bufferBytes() const {
  std::size_t n = 0;
  for (const auto& b : buffers_) n += b.buffers->bytes();
  return n;
}

std::size_t DrawRecordingSet::bufferBytes() const {
  std::size_t n = 0;
  for (const Place& p : places_) n += p.recording.bufferBytes();
  return n;
}

int DrawRecordingSet::count() const {
  int n = 0;
  for (const Place& p : places_) n += p.recording.empty() ? 0 : 1;
  return n;
}

const std::vector<FaceCorner>& FacePrimitives::begin(const Face* f) {
  corners_.clear();
  const HEdge* first = f->herep;
  int n = 0;
  if (first) {
    const HEdge* h = first;
    // The ring ends back at the first half-edge, or at a null link if it is open.
    do {
      corners_.push_back(FaceCorner{f, h->vert, n++});
      h = h->next;
    } while (h && h != first);
  }
  if (batching_ && n == 3) {
    if (!open_) glBegin(GL_TRIANGLES);
    open_ = true;
    inBatch_ = true;
    // Flat shading takes its colour from a triangle's last vertex but from a polygon's first.
    // Order 0, 1, 2 becomes 1, 2, 0, so corner 0 decides either way and the winding stays.
    std::rotate(corners_.begin(), corners_.begin() + 1, corners_.end());
    return corners_;
  }
  // glBegin cannot be nested, so pending triangles must end before the polygon starts.
  closeBatch();
  inBatch_ = false;
  glBegin(GL_POLYGON);
  return corners_;
}

const std::vector<FaceCorner>& FacePrimitives::finish() {
  // A batched triangle ended on corner 0, where a polygon would end on corner 2; that corner is
  // returned once more, marked to send no vertex.
  const bool lastBatched = open_ && inBatch_ && corners_.size() == 3;
  closeBatch();
  if (lastBatched) {
    // The face's last corner in ring order, after the rotation second.
    FaceCorner last = corners_[1];
    last.sendsVertex = false;
    corners_.assign(1, last);
  } else {
    corners_.clear();
  }
  return corners_;
}
