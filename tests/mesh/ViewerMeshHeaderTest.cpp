// The optional header of viewer mesh files: which kind it is, the colours it
// gives and where it leaves the stream.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "utils/Mesh_MeshHeader.h"

namespace {

std::string rest(std::istream& is) {
  is.clear();
  return std::string(std::istreambuf_iterator<char>(is), {});
}

// The text the mesh reader goes on with: the first word the check took,
// then the rest of the stream.
std::string meshText(std::istream& is, const MeshHeader& header) {
  return (header.kind == MeshHeader::Kind::colours ? std::string() : std::string(header.start, size_t(header.startLength))) + rest(is);
}

TEST(ViewerMeshHeader, kindsAndWhatTheMeshReaderGets) {
  using Kind = MeshHeader::Kind;
  struct Case {
    const char* text;
    Kind kind;
    int colours;
    const char* meshText;
  } cases[] = {
      {"PMeshLite 3\nVertex 1 0 0 0\n", Kind::pmeshLite, 0, "PMeshLite 3\nVertex 1 0 0 0\n"},
      {"Vertex 1 0 0 0\n", Kind::records, 0, "Vertex 1 0 0 0\n"},
      {"  \n Face 1 1 2 3\n", Kind::records, 0, "Face 1 1 2 3\n"},  // the reader skips blanks anyway
      {"v 1 2 3\nf 1 2 3\n", Kind::records, 0, "v 1 2 3\nf 1 2 3\n"},
      {"# made by hand\nv 1 2 3\n", Kind::records, 0, "# made by hand\nv 1 2 3\n"},
      {"#\n", Kind::records, 0, "#\n"},
      {"Ecol 1 2\n", Kind::records, 0, "Ecol 1 2\n"},
      {"Vertexx 1\nVertex 1 0 0 0\n", Kind::colours, 0, "Vertex 1 0 0 0\n"},
      {"x 2 1 0 0 0 1 0 end\nVertex 1 0 0 0\n", Kind::colours, 2, "Vertex 1 0 0 0\n"},
      {"x -4 end\nVertex 1 0 0 0\n", Kind::colours, 0, "Vertex 1 0 0 0\n"},
      // A list cut short: the colours before the cut, then the failed stream.
      {"x 5 1 0 0 0 1 0\nVertex 1 0 0 0\n", Kind::colours, 2, "Vertex 1 0 0 0\n"},
      {"", Kind::colours, 0, ""},
      // A UTF-8 byte-order mark is dropped; bytes that only begin one are a word.
      {"\xEF\xBB\xBFVertex 1 0 0 0\n", Kind::records, 0, "Vertex 1 0 0 0\n"},
      {"\xEF\xBB\xBF PMeshLite\n", Kind::pmeshLite, 0, "PMeshLite\n"},
      {"\xEF\xBB\xBFx 1 1 0 0 end\nVertex 1 0 0 0\n", Kind::colours, 1, "Vertex 1 0 0 0\n"},
      {"\xEF\xBB\n# c\n", Kind::colours, 0, "# c\n"},
  };
  for (const Case& c : cases) {
    std::istringstream is(c.text);
    MeshHeader header;
    Rgb color(0.1, 0.2, 0.3);
    readMeshHeader(is, header, color);
    EXPECT_EQ(int(c.kind), int(header.kind)) << c.text;
    EXPECT_EQ(c.colours, header.colours.num()) << c.text;
    EXPECT_EQ(Rgb(0.1, 0.2, 0.3), color) << c.text;
    EXPECT_EQ(c.meshText, meshText(is, header)) << c.text;
  }
}

TEST(ViewerMeshHeader, coloursAndMeshColour) {
  std::istringstream is("x 3 1 0 0 0 1 0 0 0 1 Color 0.1 0.2 0.3 end\nVertex 1 0 0 0\n");
  MeshHeader header;
  Rgb color;
  readMeshHeader(is, header, color);
  ASSERT_EQ(3, header.colours.num());
  EXPECT_EQ(Rgb(1, 0, 0), header.colours[0]);
  EXPECT_EQ(Rgb(0, 1, 0), header.colours[1]);
  EXPECT_EQ(Rgb(0, 0, 1), header.colours[2]);
  EXPECT_EQ(Rgb(0.1, 0.2, 0.3), color);
  EXPECT_EQ("Vertex 1 0 0 0\n", rest(is));
}

// Words are kept to 255 characters; the rest of a longer word is skipped,
// but never beyond a line's 1999 characters, so a run of junk without blanks
// (gigabytes of zero bytes) stops the header at once. A huge count sizes
// nothing.
TEST(ViewerMeshHeader, longWordsAndHugeCounts) {
  std::string text = std::string(1900, 'w') + " 1 0.5 0.5 0.5 " + std::string(1900, 'C') + "\nVertex 1 0 0 0\n";
  std::istringstream is(text);
  MeshHeader header;
  Rgb color;
  readMeshHeader(is, header, color);
  EXPECT_EQ(1, header.colours.num());
  EXPECT_EQ("Vertex 1 0 0 0\n", rest(is));

  for (char junk : {'w', '\0'}) {
    std::istringstream run(std::string(1 << 20, junk) + "\nVertex 1 0 0 0\n");
    readMeshHeader(run, header, color);
    EXPECT_EQ(int(MeshHeader::Kind::colours), int(header.kind));
    EXPECT_EQ(0, header.colours.num());
    run.clear();
    EXPECT_GE(1999, int(run.tellg())) << int(junk);
  }

  std::istringstream huge("x 2000000000 1 1 1\nVertex 1 0 0 0\n");
  readMeshHeader(huge, header, color);
  EXPECT_EQ(1, header.colours.num());
  EXPECT_GT(100, header.colours.capacity());
}

}  // namespace
