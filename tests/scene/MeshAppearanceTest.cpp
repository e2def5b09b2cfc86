// The .tc reader, the per-vertex and per-face arrays and the texture upload.
#include "scene/MeshAppearance.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "gl/HeadlessGL.h"
#include "tests/support/AddressSpaceLimit.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// Two triangles sharing the edge 1-3, as in a .tc file's usual example.
void loadTwoTriangles(ViewerMesh& mesh) {
  std::istringstream is("Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 1 1 0\nVertex 4 0 1 0\n"
                        "Face 1 1 2 3\nFace 2 1 3 4\n");
  mesh.load(is);
}

// One record per face: the corner count, the texture index, then u, v and alpha for each corner.
// The second record therefore gives alphas[1][0] = 0.5 and texCoords[1][1] = (1, 1).
const char* const kFaces = "3 0 0 0 1  1 0 1  1 1 1\n3 0 0 0 0.5  1 1 1  0 1 1\n";

// Raw pixel data of a chosen length. A complete texture needs width x height x components bytes,
// so a 4 x 2 texture of 3 components takes pixelBlock(24).
std::string pixelBlock(int bytes) { return std::string(size_t(bytes), '\x7f'); }

// The bytes are taken by shifting the bit pattern, lowest first, so the order in the file does not
// depend on the machine running the test.
std::string littleEndian(double d) {
  unsigned char b[8];
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
  return std::string(reinterpret_cast<char*>(b), 8);
}

// Each test starts with the two triangles loaded and a fresh appearance. Within a test, repeated
// calls of read() go to the same appearance, so they also check that a new reading replaces what
// the one before it left.
class Appearance : public ::testing::Test {
 protected:
  void SetUp() override { loadTwoTriangles(mesh); }
  // Reads text; errors gets what went to standard error.
  bool read(const std::string& text) {
    std::istringstream is(text);
    testing::internal::CaptureStderr();
    bool ok = a.readTexture(is, "t.tc");
    errors = testing::internal::GetCapturedStderr();
    return ok;
  }
  ViewerMesh mesh;
  // Takes the address of mesh, so mesh must stay declared before it. The mesh is still empty at
  // this point; SetUp fills it afterwards.
  MeshAppearance a{&mesh};
  std::string errors;
};

TEST_F(Appearance, ReadsFacesAndTexturesAndKeepsTheVertexMaterialWhenTheFileEnds) {
  // The text ends right after the 24 pixel bytes, with no material block. That is still a complete
  // file: the reading succeeds and the material keeps its values from the mesh.
  EXPECT_TRUE(read(std::string("1 s\n") + kFaces + "1\n4 2 3\n" + pixelBlock(24)));
  EXPECT_EQ(errors, "");
  EXPECT_FALSE(a.flatNormals);
  ASSERT_EQ(a.texCoords.size(), 2u);
  EXPECT_EQ(a.texCoords[1][1].u, 1);
  EXPECT_EQ(a.texCoords[1][1].v, 1);
  EXPECT_EQ(a.alphas[1][0], 0.5);
  EXPECT_EQ(a.faceTexture[1], 0);
  ASSERT_EQ(a.textureCount(), 1);
  EXPECT_EQ(a.sizes[0].width, 4);
  EXPECT_EQ(a.components[0], 3);
  EXPECT_EQ(a.pixels[0].size(), 24u);
  ASSERT_EQ(a.specular.num(), 4);
  // The per-vertex arrays are indexed by id - 1, so the vertex with id 4 is found at index 3.
  // Without a material block its specular colour is the vertex colour and its shininess is 1.
  EXPECT_EQ(a.specular[3], mesh.idvertex(4)->color);
  EXPECT_EQ(a.shininess[3], 1.0);
  EXPECT_TRUE(a.fitsMesh());
}

TEST_F(Appearance, TheMaterialBlockReplacesShininessAndSpecularInVertexOrder) {
  // The block mixes two encodings: the count as text, then directly after the newline one raw
  // 8-byte double of shininess per vertex, then the specular colours as text again, three numbers
  // each.
  std::string material = "4\n";
  for (double s : {10.0, 20.0, 30.0, 40.0}) material += littleEndian(s);
  material += "0.1 0 0  0.2 0 0  0.3 0 0  0.4 0 0";
  EXPECT_TRUE(read(std::string("1 f\n") + kFaces + "0\n" + material));
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(a.flatNormals);
  EXPECT_EQ(a.shininess[2], 30.0);
  EXPECT_EQ(a.specular[3], Rgb(0.4, 0, 0));
  // With a count of 0 the block is ignored.
  EXPECT_TRUE(read(std::string("1 f\n") + kFaces + "0\n0\n"));
  // The reading before this one set the value to 30, so 1 shows that every reading starts from the
  // defaults.
  EXPECT_EQ(a.shininess[2], 1.0);
}

// A malformed file stops the reading with one line; nothing is sized from a
// count the file cannot back, and the arrays stay within the mesh.
TEST_F(Appearance, MalformedFilesAreStoppedBeforeAnythingIsSizedFromThem) {
  const std::string head = std::string("1 s\n") + kFaces;
  struct Case {
    const char* what;
    std::string text;
    int textures;
    const char* message;
  } cases[] = {
      {"corner count", "1 s\n4 0 0 0 1  1 0 1  1 1 1  0 1 1\n", 0,
       "Texture file t.tc: face 1 has 3 corners, the file gives 4\n"},
      {"negative texture count", head + "-1\n", 0, "Texture file t.tc: bad texture count\n"},
      {"five components", head + "1\n4 4 5\n" + pixelBlock(80), 0, "Texture file t.tc: bad header of texture 0\n"},
      {"no width", head + "1\n0 4 3\n", 0, "Texture file t.tc: bad header of texture 0\n"},
      {"pixels missing", head + "2\n4 2 3\n" + pixelBlock(24) + "30000 30000 4\n" + pixelBlock(10), 1,
       "Texture file t.tc: texture 1 needs 3.6e+09 bytes of pixels, the file holds fewer\n"},
      {"huge material count", head + "0\n2000000000\n" + littleEndian(1), 0,
       "Texture file t.tc: material block cut short\n"},
      {"material count beyond int", head + "0\n99999999999\n", 0, "Texture file t.tc: bad material count\n"},
      {"material count not a number", head + "0\nx\n", 0, "Texture file t.tc: bad material count\n"},
      {"faces cut short", "1 s\n3 0 0 0 1 1", 0, "Texture file t.tc: face records cut short\n"},
  };
  // A texture counts only once its pixels are complete: "pixels missing" keeps its first texture
  // and drops the second, whose 30000 x 30000 x 4 = 3600000000 bytes also exceed the range of a
  // 32-bit int. The case after it expects 0 textures again, although the same appearance is used.
  for (const Case& c : cases) {
    EXPECT_FALSE(read(c.text)) << c.what;
    EXPECT_EQ(errors, c.message) << c.what;
    EXPECT_EQ(a.textureCount(), c.textures) << c.what;
    EXPECT_TRUE(a.fitsMesh()) << c.what;
  }
}

// A stream that cannot tell its size, as a pipe or a FIFO.
class UnseekableBuffer : public std::stringbuf {
 public:
  explicit UnseekableBuffer(const std::string& text) : std::stringbuf(text) {}

 protected:
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(-1); }
};

// From a stream of unknown size, headers that claim nearly 1 GB of pixels or
// materials followed by a few bytes cost memory only for the bytes that came:
// in a child with 256 MB of address space to spare, the read fails with its
// line instead of running out of memory.
TEST_F(Appearance, AHeaderOnAStreamOfUnknownSizeClaimsNoMemoryBeforeItsData) {
  const std::string head = std::string("1 s\n") + kFaces;
  const std::string cases[] = {head + "1\n15000 15000 4\n" + pixelBlock(10), head + "0\n120000000\n" + pixelBlock(10)};
  for (const std::string& text : cases) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (kAddressSpaceLimitFits && !limitAddressSpace(rlim_t(256) << 20)) _exit(11);
      UnseekableBuffer buffer(text);
      std::istream is(&buffer);
      std::fclose(stderr);  // the reader's line is not this test's output
      _exit(a.readTexture(is, "t.tc") ? 12 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "12: the read claimed success";
  }
}

// The arrays are sized by the largest id, not by the count: vertices 2, 5 and 9 need 9 entries and
// face 7 needs 7. The file's single record goes to the mesh's single face, at index 7 - 1 = 6.
TEST_F(Appearance, IdsWithGapsStillFitTheArrays) {
  ViewerMesh gaps;
  std::istringstream is("Vertex 2 0 0 0\nVertex 5 1 0 0\nVertex 9 1 1 0\nFace 7 2 5 9\n");
  gaps.load(is);
  MeshAppearance b(&gaps);
  std::istringstream tc("1 s\n3 0 0 0 1  1 0 1  1 1 1\n0\n");
  EXPECT_TRUE(b.readTexture(tc, "gaps.tc"));
  EXPECT_EQ(b.specular.num(), 9);
  EXPECT_EQ(b.faceTexture.num(), 7);
  EXPECT_EQ(b.texCoords[6].size(), 3u);
  EXPECT_TRUE(b.fitsMesh());
}

// Ids far beyond the number of vertices or faces would size the arrays by
// the id: such a mesh gets no arrays, reads no texture file and is drawn
// untextured with each vertex's own colour as its specular colour.
TEST_F(Appearance, IdsFarBeyondTheCountSizeNothing) {
  // Only the vertex ids are sparse here: three vertices with an id of 2000000000 would need that
  // many entries. The face id is 1, so the face array still gets its one entry, but fitsMesh()
  // stays false because the vertex arrays are missing.
  ViewerMesh sparse;
  std::istringstream is("Vertex 2000000000 0 0 0\nVertex 2 1 0 0\nVertex 3 1 1 0\nFace 1 2000000000 2 3\n");
  sparse.load(is);
  MeshAppearance b(&sparse);
  b.buildFaceArrays();
  EXPECT_EQ(b.specular.num(), 0);
  EXPECT_EQ(b.faceTexture.num(), 1);
  EXPECT_FALSE(b.fitsMesh());
  std::istringstream tc("1 s\n3 0 0 0 1  1 0 1  1 1 1\n0\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(b.readTexture(tc, "sparse.tc"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Texture file sparse.tc: the mesh's vertex or face ids leave too many gaps\n");
  EXPECT_EQ(b.textureCount(), 0);
}

TEST_F(Appearance, UploadMatchesComponentsAndMipMappingReuploads) {
  // The upload and the queries after it need a current GL context, so this has to come before
  // a.upload().
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  // A 3-component texture 2 wide: its rows are 6 bytes, not a multiple of 4.
  ASSERT_TRUE(read(std::string("1 s\n") + kFaces + "2\n2 2 3\n" + pixelBlock(12) + "2 2 4\n" + pixelBlock(16)));
  a.upload();
  ASSERT_EQ(a.textureNames.num(), 2);
  GLint format = 0;
  glBindTexture(GL_TEXTURE_2D, a.textureNames[0]);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  EXPECT_TRUE(format == 3 || format == GL_RGB || format == GL_RGB8) << format;
  unsigned char back[12] = {};
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back);  // packs rows of 8 bytes
  EXPECT_EQ(back[0], 0x7f);
  glBindTexture(GL_TEXTURE_2D, a.textureNames[1]);
  // The fourth component must arrive as alpha: a texture stored as plain RGB would report 0 alpha
  // bits here.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &format);
  EXPECT_GT(format, 0);
  GLint alignment = 0;
  // Rows of 6 bytes can only be uploaded with an unpack alignment below 4. The setting belongs to
  // the context, so upload() has to put back the default of 4 for whatever is uploaded next.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 4);

  GLuint before = a.textureNames[0];
  a.setMipMapping(true);
  // GL may hand out a deleted name again, so the old name is allowed to exist as long as it is one
  // of the new textures. Only an old texture left beside the new ones fails.
  EXPECT_FALSE(glIsTexture(before) && before != a.textureNames[0] && before != a.textureNames[1]);
  // Switching mip mapping uploads the textures again but leaves the filter alone; it changes only
  // when updateFilters() is called.
  EXPECT_EQ(a.minFilter, GLenum(GL_LINEAR));
  a.updateFilters();
  EXPECT_EQ(a.minFilter, GLenum(GL_LINEAR_MIPMAP_LINEAR));
  EXPECT_EQ(a.magFilter, GLenum(GL_LINEAR));
  glBindTexture(GL_TEXTURE_2D, a.textureNames[0]);
  GLint width1 = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width1);
  EXPECT_EQ(width1, 1);  // the mip level below 2 x 2
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
