// A viewer mesh file through ViewerMesh::load (the optional "PMeshLite" or
// colour header, then the .m records with their replayed operations), then
// the appearance arrays that loading a mesh sizes by the mesh's ids.
#include "fuzz/FuzzInput.h"
#include "scene/MeshAppearance.h"
#include "utils/Mesh_ViewerMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  ViewerMesh mesh;
  mesh.load(is);
  MeshAppearance appearance(&mesh);
  appearance.buildFaceArrays();
  return 0;
}
