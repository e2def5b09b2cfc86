// A replayed edge split next to the largest face ids: its two new faces take
// the next ids, so it is refused where they would not leave a next id (the
// mesh stays as it was), and made where they do. Either way the face ids stay
// unique and below 2^31 - 1, so the mesh is valid and its .m text reads back.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "utils/Mesh_GMesh.h"

namespace {

struct SplitCase {
  const char* name;
  int firstFaceId;  // of the two faces; the second is the next
  int vertices, faces;
  int largestFaceId;
};

TEST(LargeIdsEdit, edgeSplitKeepsTheFaceIdsUnique) {
  const SplitCase cases[] = {
      {"new faces up to 2^31 - 2", 2147483643, 5, 4, 2147483646},
      {"new faces would reach 2^31 - 1", 2147483644, 4, 2, 2147483645},
      {"faces up to 2^31 - 2", 2147483645, 4, 2, 2147483646},
  };
  for (const SplitCase& c : cases) {
    std::ostringstream text;
    text << "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 1 1 0\nVertex 4 0 1 0\n"
         << "Face " << c.firstFaceId << " 1 2 3\nFace " << c.firstFaceId + 1 << " 1 3 4\nEspl 1 3 0\n";
    GMesh mesh;
    std::istringstream is(text.str());
    mesh.read(is);
    EXPECT_EQ(c.vertices, mesh.numVertices()) << c.name;
    EXPECT_EQ(c.faces, mesh.numFaces()) << c.name;
    EXPECT_TRUE(mesh.validate()) << c.name;
    std::set<int> ids;
    for (Face* f : mesh.faces()) ids.insert(f->id);
    EXPECT_EQ(std::size_t(c.faces), ids.size()) << c.name;
    EXPECT_EQ(c.largestFaceId, *ids.rbegin()) << c.name;

    std::ostringstream written;
    mesh.write(written);
    GMesh again;
    std::istringstream back(written.str());
    again.read(back);
    EXPECT_EQ(0, again.lostLines.count) << c.name << "\n" << written.str();
    EXPECT_EQ(c.faces, again.numFaces()) << c.name;
  }
}

}  // namespace
