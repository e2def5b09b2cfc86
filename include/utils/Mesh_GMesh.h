#pragma once
// GMesh: the half-edge Mesh with attribute strings on vertices, faces, edges
// and corners, the "cusp" and "sharp" flags mirrored from them, the replay
// record stream, and the .m text format (read line by line, written whole).

#include <functional>
#include <iosfwd>
#include <string>

#include "utils/Mesh_Attributes.h"
#include "utils/Mesh_Mesh.h"

struct TakenLine;

class GMesh : public Mesh {
 public:
  GMesh() = default;
  ~GMesh() override = default;

  using Mesh::collapseEdge;
  using Mesh::createFace;
  using Mesh::createVertex;

  // The editing operations carry attributes, flags and positions through
  // the Mesh operations and append their replay lines to recordStream.
  void destroyVertex(Vertex* v) override;
  void destroyFace(Face* f) override;
  void collapseEdge(Edge* e, Vertex* vs) override;
  Vertex* splitEdge(Edge* e, int id) override;
  Edge* swapEdge(Edge* e) override;
  Vertex* splitVertex(Vertex* v, Vertex* vs1, Vertex* vs2, int id) override;
  Vertex* centerSplitFace(Face* f) override;
  Edge* splitFace(Face* f, Vertex* v1, Vertex* v2) override;
  Face* coalesceFaces(Edge* e) override;
  Vertex* insertEdgeVertex(Edge* e) override;
  Edge* removeEdgeVertex(Vertex* v) override;
  Vertex* createVertex(int id) override;
  Face* createFace(int id, const Array<Vertex*>& va) override;

  // Reads a whole mesh, up to the end of the stream or an "EndMesh" line.
  virtual void read(std::istream& is);  // 15
  // The same for a mesh text that begins with the n characters at start
  // (already taken from the stream) and goes on in is.
  void read(std::istream& is, const char* start, int n);
  // Writes the mesh as .m records.
  virtual void write(std::ostream& os) const;  // 16
  // Reads one .m line (modified in place). Records that would corrupt the
  // mesh are reported and skipped.
  void read(char* line);

  void setPoint(Vertex* v, const Point3& p);
  void setNormal(Vertex* v, const Vector3& n) { v->normal = n; }
  // The corner's value of key, else its vertex's.
  const char* cornerAttribute(const HEdge* corner, const char* key) const;
  void setVertexAttribute(Vertex* v, const char* key, const char* value);

  // Flag bits handed out at start-up: "cusp" on vertices, "sharp" on edges.
  static const int cuspFlag;
  static const int sharpFlag;
  // A new flag bit for vertices or for edges (at most 32 per kind).
  static int allocateVertexFlag();
  static int allocateEdgeFlag();

  std::ostream* recordStream = nullptr;  // replay lines go here when set
  // When set, the stream reader reports how far it has got: with the
  // fraction of the stream's bytes read (-1 when the stream's size is
  // unknown, as for a pipe) at most every 65 536 lines, when another
  // twentieth of the stream (or another 2^20 lines) has been read, and with
  // 1 when it is done.
  std::function<void(double fraction)> readProgress;
  int nextObjVertexId = 1;               // id of the next "v" line
  int nextObjFaceId = 1;                 // id of the next "f" line
  // The "Face" and "f" records that made no face, counted from the start of
  // the last stream read (the reports stay as they are: most are made once
  // per run): all of them, and those whose ring needs a directed side that
  // another face already uses, as in files of inconsistent orientation.
  struct RefusedFaces {
    int total = 0;
    int sideTaken = 0;
  };
  RefusedFaces refusedFaces;
  // The lines of the last stream read that were lost: cut or malformed
  // records, faces naming a vertex the file does not hold, records that made a
  // fatal report. reason describes the first one; empty when none was lost.
  struct LostLines {
    int count = 0;
    std::string reason;
  };
  LostLines lostLines;

 private:
  // Record readers of read(line); str is the record part, attributes the
  // text inside the braces or null.
  void readVertexRecord(int id, const double p[3], const char* attributes);
  bool readFaceRecord(char* s, bool obj, const char* str, const char* attributes);
  // The line of a stream read, through its parsed record when it has one.
  void readTakenLine(const TakenLine& taken, char* line, const int* corners);
  // A face line whose n id tokens (the face id first for a "Face" line)
  // all scanned as plain ids.
  bool readParsedFace(const int* ids, int n, bool obj, const char* str);
  // The face of the ring in va_ (missing: it names an absent vertex).
  bool makeFace(int fi, bool missing, bool obj, const char* str, const char* attributes);
  void readCorner(const char* str, const char* attributes);
  void readEdge(const char* str, const char* attributes);
  void readOperation(const char* str);
  bool readMeshChange(const char* str);
  void cannotParse(const char* str);
  // Marks the line being read as lost, for why.
  void loseLine(const char* why);
  // Legality of the replayed operations on this mesh.
  bool replayableCollapse(Edge* e) const;
  Edge* representativeEdge(Vertex* v1, Vertex* v2) const;
  bool replayableSplitOrSwap(Edge* e, bool swap) const;
  bool replayableVertexSplit(Vertex* v, Vertex* vs1, Vertex* vs2) const;

  Array<Vertex*> va_;  // the ring of the face being read
  const char* lineLost_ = nullptr;  // why the line being read is lost, or null
  bool lastLineOpen_ = false;       // the line being read ends the stream without a line end
};
