#pragma once
// Drawing that is built once and replayed: the calls a drawing routine makes
// are recorded into an OpenGL display list under a key that names everything
// the routine reads, and replayed while the key stays the same. A display list
// keeps every call as it was made (per-vertex materials, normals and texture
// coordinates included), so a replay gives the pixels of the walk it recorded.
//
// While a recording is made, consecutive triangle faces share one
// GL_TRIANGLES (FacePrimitives) and the edge lines one GL_LINES, which the
// driver replays as one draw each; other faces keep their polygon. A routine
// may instead put a mesh into buffer objects (buffersFor) and add their draw
// as a step between the lists (addStep): a recording is then a list, a step,
// a list, and so on, replayed in that order.

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gl/MeshBuffers.h"

struct Face;
struct Vertex;

// What a recording depends on, as a string of words; equal keys mean the
// routine would make the same calls.
class DrawKey {
 public:
  DrawKey& add(std::uint64_t word) {
    words_.push_back(word);
    return *this;
  }
  DrawKey& add(const void* p) { return add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
  DrawKey& add(double d) {
    std::uint64_t w;
    std::memcpy(&w, &d, sizeof w);
    return add(w);
  }
  DrawKey& add(int i) { return add(std::uint64_t(std::uint32_t(i))); }
  DrawKey& add(bool b) { return add(std::uint64_t(b)); }
  bool operator==(const DrawKey& o) const { return words_ == o.words_; }
  bool operator!=(const DrawKey& o) const { return !(*this == o); }

 private:
  std::vector<std::uint64_t> words_;
};

// One display list with the key it was recorded under and the context it
// lives in. It must be released with that context current; a recording
// whose context is not current is never replayed (and not deleted).
class DrawRecording {
 public:
  DrawRecording() = default;
  ~DrawRecording() { release(); }
  DrawRecording(const DrawRecording&) = delete;
  DrawRecording& operator=(const DrawRecording&) = delete;
  DrawRecording(DrawRecording&& o) noexcept { take(o); }
  DrawRecording& operator=(DrawRecording&& o) noexcept;

  // True when this holds a list recorded under key in the current context.
  bool holds(const DrawKey& key) const;
  // The same for a context the caller looked up already.
  bool holds(const DrawKey& key, const void* context) const;
  // Replays the list when it holds key; otherwise records what emit() draws
  // under key (dropping the old list) and replays that. Without a context
  // that can make lists, or while another recording is being made, emit()
  // draws directly.
  void draw(const DrawKey& key, const std::function<void()>& emit);
  // Deletes the list when its context is current and forgets it.
  void release();
  bool empty() const { return list_ == 0; }
  // Bytes of the buffer objects the recording draws from.
  std::size_t bufferBytes() const;

  // --- For the drawing routines ---
  // True while a recording is being made: its triangles and its edge lines
  // are batched.
  static bool batching();
  // While a recording is made: the buffers of mesh that belong to it, built
  // on first use, with the edges when withEdges, or of its flat corners
  // (MeshBuffers::buildFlatCorners); null when the driver cannot hold them
  // (the routine then walks the mesh into the list).
  static MeshBuffers* buffersFor(const Mesh& mesh, bool withEdges, bool flatCorners = false);
  // While a recording is made: step runs at this point of every replay,
  // between the calls recorded before and after it.
  static void addStep(std::function<void()> step);

  // On (the default): the scene draws through recordings. Off: every draw
  // walks the mesh in immediate mode, as the reference for the recordings.
  static bool enabled;

 private:
  void take(DrawRecording& o);
  void replay() const;
  // Closes the list being recorded, calls whileClosed, and opens the next
  // list, to be replayed after step.
  void splitList(std::function<void()> step, const std::function<void()>& whileClosed);

  struct Step {
    std::function<void()> run;
    GLuint listAfter = 0;
  };

  GLuint list_ = 0;
  std::vector<Step> steps_;
  struct Buffers {
    const Mesh* mesh;
    bool flatCorners;
    std::unique_ptr<MeshBuffers> buffers;
  };
  std::vector<Buffers> buffers_;
  bool outOfMemory_ = false;  // the driver ran out while this was recorded
  const void* context_ = nullptr;
  DrawKey key_;
};

// A few recordings of one object under different keys (its variants: with
// and without per-vertex colour, edges, the shadow passes), so that switching
// between variants does not record anew each time. A variant unused for two
// frames is dropped, and when all places are taken the one used longest ago
// makes room.
class DrawRecordingSet {
 public:
  static constexpr int kPlaces = 8;

  void draw(const DrawKey& key, const std::function<void()>& emit);
  void release();
  int count() const;
  std::size_t bufferBytes() const;

  // Counts frames for dropping unused variants (the scene's frame start).
  static void nextFrame() { ++frame_; }

 private:
  struct Place {
    DrawRecording recording;
    std::uint64_t lastUse = 0;
    std::uint64_t lastFrame = 0;
  };
  std::vector<Place> places_;
  static std::uint64_t frame_;
  static std::uint64_t uses_;
};

struct FaceCorner {
  const Face* face;
  const Vertex* vertex;
  int index;                // in the face's ring order from its stored half-edge
  bool sendsVertex = true;  // false: the corner's other calls only, no glVertex
};

// Opens and closes the primitive of each face and gives the order of its
// corners. Outside a recording each face gets its own GL_POLYGON with its
// corners in ring order, as the walking routines draw. While one is made,
// consecutive triangles share one GL_TRIANGLES, and any other face closes the
// batch and keeps its polygon. A batched triangle sends its corners from the
// second one, so its first corner goes last. That gives it its polygon's
// flat colour (a triangle's comes from its last corner, a polygon's from its
// first), and Mesa's rasteriser sets up a polygon's triangle in that order,
// so there the batched triangle is the same triangle to the last bit of
// every interpolated value, with the same calls for each corner. Since the last vertex sent is then the first
// corner, finish() hands back the last face's last corner to be sent once
// more without its vertex, after the batch: the current normal, colour and
// material after the drawing are then those the walk leaves.
class FacePrimitives {
 public:
  FacePrimitives() : batching_(DrawRecording::batching()) {}
  ~FacePrimitives() { closeBatch(); }
  FacePrimitives(const FacePrimitives&) = delete;
  FacePrimitives& operator=(const FacePrimitives&) = delete;

  // Opens f's primitive; the corners in the order to send them.
  const std::vector<FaceCorner>& begin(const Face* f);
  void end() {
    if (!inBatch_) glEnd();
  }
  // After the last face: closes an open triangle batch and gives the corner
  // whose calls (without its vertex) leave the state the walk leaves, if the
  // last face was a batched triangle.
  const std::vector<FaceCorner>& finish();

 private:
  bool batching_;
  bool open_ = false;     // a GL_TRIANGLES is open
  bool inBatch_ = false;  // the current face went into it
  void closeBatch() {
    if (open_) glEnd();
    open_ = false;
  }

  std::vector<FaceCorner> corners_;
};
