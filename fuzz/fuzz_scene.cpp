// The scene file: light block, camera line, record count and records. Mesh
// names resolve in the scratch folder, which holds the fixed small mesh as
// "m.m" with its texture file "m.tc"; other names name missing files.
#include <cstring>

#include "fuzz/FixedMesh.h"
#include "fuzz/FuzzInput.h"
#include "scene/SceneView.h"

namespace {

// A 4 x 1 RGB texture on both faces, and a material block for the 5 vertices.
std::string fixedTextureFile() {
  std::string tc = "1 s\n3 0 0 0 1 1 0 1 0 1 1\n4 0 1 0 1 1 1 1 0 1 1 0.5 1 1\n1\n4 1 3\n";
  tc += std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
  tc += "5\n" + std::string(40, '\0') + "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
  return tc;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  writeScratchFile("m.m", kFixedMeshText);
  writeScratchFile("m.tc", fixedTextureFile());
  enterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Names with ".." could leave the scratch folder and reach endless files
  // such as /dev/zero; those inputs are not run.
  for (size_t i = 1; i < size; ++i)
    if (data[i - 1] == '.' && data[i] == '.') return 0;
  std::istringstream is = inputStream(data, size);
  SceneView scene;
  scene.readScene(is, "fuzz.sc");
  return 0;
}
