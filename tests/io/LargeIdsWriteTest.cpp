// A mesh whose ids run from 2^23 - 1 to 2^31 - 2 is written as the same mesh
// numbered 1, 2, 3, ... is: byte for byte in the formats that number the
// vertices by place (OBJ, PLY, STL, OFF), and in .m (meshtool convert's and
// the mesh's own writer) with each id replaced by its large one, which reads
// back to the same records.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "io/MeshWriters.h"
#include "support/LargeIdGrid.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void load(ViewerMesh& mesh, const std::string& text) {
  std::istringstream is(text);
  mesh.load(is);
}

std::string written(const ViewerMesh& mesh, MeshOutputFormat format, bool asciiPly = false) {
  std::ostringstream os;
  EXPECT_TRUE(writeMeshAs(os, mesh, format, asciiPly));
  return os.str();
}

std::string writtenByMesh(const ViewerMesh& mesh) {
  std::ostringstream os;
  mesh.write(os);
  return os.str();
}

// The .m text of the small ids with every vertex and face id replaced by its
// large one; the spacing and the numbers around them stay.
std::string withLargeIds(const std::string& text, const LargeIdGrid& grid) {
  std::istringstream is(text);
  std::string out, line;
  while (std::getline(is, line)) {
    std::vector<std::string> words;
    std::istringstream ws(line);
    for (std::string w; std::getline(ws, w, ' ');) words.push_back(w);
    const bool vertex = !words.empty() && words[0] == "Vertex";
    const bool face = !words.empty() && words[0] == "Face";
    for (std::size_t i = 1; i < words.size() && (vertex || face); ++i) {
      if (words[i].empty()) continue;
      if (i > 1 && vertex) break;  // the vertex's coordinates
      const int id = std::stoi(words[i]);
      words[i] = std::to_string(i == 1 && face ? grid.largeFaceId(id) : grid.largeVertexId(id));
    }
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + words[i];
    out += '\n';
  }
  return out;
}

TEST(LargeIdsWriteTest, writesWhatTheSmallIdsWrite) {
  const LargeIdGrid grid;
  for (bool coloured : {false, true}) {
    ViewerMesh small, large;
    load(small, grid.text(false, coloured));
    load(large, grid.text(true, coloured));
    const struct {
      const char* name;
      MeshOutputFormat format;
      bool asciiPly;
    } byPlace[] = {{"obj", MeshOutputFormat::obj, false},
                   {"binary ply", MeshOutputFormat::ply, false},
                   {"ascii ply", MeshOutputFormat::ply, true},
                   {"stl", MeshOutputFormat::stl, false},
                   {"off", MeshOutputFormat::off, false}};
    for (const auto& f : byPlace)
      EXPECT_EQ(written(small, f.format, f.asciiPly), written(large, f.format, f.asciiPly))
          << f.name << (coloured ? ", coloured" : "");

    const std::string m = written(large, MeshOutputFormat::m);
    EXPECT_EQ(withLargeIds(written(small, MeshOutputFormat::m), grid), m) << coloured;
    EXPECT_NE(m.find("\nVertex 2147483646 "), std::string::npos) << m;
    EXPECT_NE(m.find("\nFace 2147483646 "), std::string::npos) << m;
    EXPECT_EQ(withLargeIds(writtenByMesh(small), grid), writtenByMesh(large)) << coloured;

    // Read back, the file holds the records under the same ids.
    ViewerMesh again;
    load(again, m);
    EXPECT_EQ(written(again, MeshOutputFormat::m), m) << coloured;
    ASSERT_EQ(again.numFaces(), grid.faceCount());
    for (int k = 1; k <= grid.vertexCount(); ++k) {
      const Vertex* v = again.idvertex(grid.largeVertexId(k));
      ASSERT_TRUE(v) << k;
      EXPECT_EQ(v->point, large.idvertex(grid.largeVertexId(k))->point) << k;
      EXPECT_EQ(v->color, large.idvertex(grid.largeVertexId(k))->color) << k;
    }
  }
}

}  // namespace
