// The .tc texture file (face records, raw texture blocks, material block),
// read for a fixed small mesh; the OpenGL upload is not part of the reader.
#include "fuzz/FixedMesh.h"
#include "fuzz/FuzzInput.h"
#include "scene/MeshAppearance.h"
#include "utils/Mesh_ViewerMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ViewerMesh* const mesh = [] {
    auto* m = new ViewerMesh;
    std::istringstream text(kFixedMeshText);
    m->load(text);
    return m;
  }();
  std::istringstream is = inputStream(data, size);
  MeshAppearance appearance(mesh);
  appearance.readTexture(is, "fuzz.tc");
  return 0;
}
