#pragma once
// Meshes in the common exchange formats (PLY, STL, OFF, COLLADA, glTF, ...),
// read through the asset import library into a ViewerMesh. The .m format and
// OBJ stay on the mesh library's own reader.

#include <functional>
#include <iosfwd>
#include <string>

class ViewerMesh;

// What one import did.
struct MeshImportReport {
  bool read = false;     // the file was parsed; the mesh holds what it gave
  int refusedFaces = 0;  // faces of the file not in the mesh: faces in = faces kept + refusedFaces
  int unreadFaces = 0;   // of those, the faces the reader could not read at all
  std::string error;     // why nothing was read, when read is false
};

// True when name ends in an extension the importer knows, other than .m and
// .obj (compared without regard to case).
bool isImportedMeshName(const char* name);

// The chooser pattern of every mesh format the viewer reads.
const char* meshFilePattern();

// Empties mesh and fills it with every mesh of the file, each placed by the
// transforms of the nodes that hold it. OFF, STL and PLY are read by own
// readers in this process, the other formats by the import library in a
// helper process (io/ImportHelper). Corners with the same position (and colour, when
// the file has vertex colours) become one vertex, so a format of separate
// triangles gives one connected mesh; OFF and PLY keep the vertices of their
// file.
// Vertex colours are kept; a file without them gives every vertex meshColor.
// Faces whose ring the mesh refuses (a directed side used twice, a corner
// repeated) and faces the reader could not read are skipped and counted. A
// file that holds no mesh reads nothing. Ends with the normals, as
// ViewerMesh::load does. When progress is set, it is told the fraction of the
// faces built every 65 536 faces and 1 at the end, as the mesh library's
// stream reader tells the fraction of its lines; while the helper reads,
// fractions below one half rise with the time it takes, and the building
// takes the half above. A FIFO or pipe is read once, from source when the
// caller has opened it already.
MeshImportReport importMesh(const char* name, ViewerMesh& mesh,
                            const std::function<void(double)>& progress = nullptr, std::istream* source = nullptr);

// importMesh with its outcome on standard error: "Cannot read NAME: reason"
// when nothing could be read, one line with the count of skipped faces when
// there were any.
MeshImportReport importMeshReporting(const char* name, ViewerMesh& mesh,
                                     const std::function<void(double)>& progress = nullptr,
                                     std::istream* source = nullptr);
