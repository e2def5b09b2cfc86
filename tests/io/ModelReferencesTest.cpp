// References of glTF and COLLADA files: found as written, and followed only
// within the model's folder.

#include "io/ModelReferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "io/MeshImport.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

TEST(ModelReferences, AreFoundAsWritten) {
  const std::string gltf = R"({"buffers":[{"uri" : "a\/b.bin","byteLength":4}],"images":[{"uri":"t\u002epng"}]})";
  EXPECT_EQ(modelReferences(gltf, false), (std::vector<std::string>{"a/b.bin", "t.png"}));
  const std::string dae = "<library_images><image><init_from> ../x&amp;y.png\n</init_from></image></library_images>";
  // The blanks and the newline around the name are gone and &amp; has become a plain ampersand.
  EXPECT_EQ(modelReferences(dae, true), (std::vector<std::string>{"../x&y.png"}));
}

class ModelReferencesInFolder : public TempFolder {};

TEST_F(ModelReferencesInFolder, OnlyThoseWithinTheFolderAreFollowed) {
  // The link makes out/passwd look like a path inside the folder, so a check of the text alone
  // would accept it.
  ASSERT_EQ(symlink("/etc", "out"), 0);
  struct Case {
    const char* reference;
    bool stays;
  } cases[] = {
      {"buffer.bin", true},          {"sub/../buffer.bin", true},      {"./sub/t.png", true},
      {"data:application/octet-stream;base64,AAAA", true},            {"../buffer.bin", false},
      {"sub/../../buffer.bin", false}, {"/etc/passwd", false},          {"file:///etc/passwd", false},
      {"http://example.invalid/b.bin", false}, {"%2e%2e/secret", false}, {"..\\secret", false},
      {"out/passwd", false},  // a link that leads out
  };
  // What counts is where the path ends: sub/../buffer.bin comes back into the folder,
  // sub/../../buffer.bin does not. %2e%2e and a backslash are taken as the .. and the separator
  // they can stand for.
  for (const Case& c : cases) EXPECT_EQ(referenceStaysInFolder(c.reference, dir), c.stays) << c.reference;
}

TEST_F(ModelReferencesInFolder, AModelThatRefersOutsideIsNotRead) {
  // The model is otherwise consistent, three positions of 12 bytes filling the 36 announced, so
  // the reference is what gets it refused.
  writeFile("escape.gltf",
            R"({"asset":{"version":"2.0"},"buffers":[{"uri":"../../etc/passwd","byteLength":36}],)"
            R"("bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,"componentType":5126,)"
            R"("count":3,"type":"VEC3"}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
            R"("nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0})");
  ViewerMesh mesh;
  const MeshImportReport report = importMesh("escape.gltf", mesh);
  EXPECT_FALSE(report.read);
  EXPECT_EQ(report.error, "it refers to a file outside its folder: ../../etc/passwd");
  EXPECT_EQ(mesh.numVertices(), 0);
}

}  // namespace
