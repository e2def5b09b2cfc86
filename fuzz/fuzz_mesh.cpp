// A viewer mesh file through ViewerMesh::load: the optional "PMeshLite" or
// colour header, then the .m records with their replayed operations.
#include "fuzz/FuzzInput.h"
#include "utils/Mesh_ViewerMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  ViewerMesh mesh;
  mesh.load(is);
  return 0;
}
