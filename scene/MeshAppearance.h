#pragma once
// What a mesh looks like beyond its geometry: per-corner texture coordinates
// and alphas, a texture per face, per-vertex specular colour and shininess,
// the texture images of its .tc file with their OpenGL textures, and the
// switches the textured drawing uses.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "geometry/Rgb.h"
#include "gl/DrawRecording.h"
#include "utils/Mesh_Array.h"

class ViewerMesh;

struct TexCoord {
  double u = 0, v = 0;
};

struct TextureSize {
  int width = 0, height = 0;
};

// Per-face arrays are indexed by face id - 1 and per-vertex arrays by vertex
// id - 1; they are sized by the largest id, so ids with gaps still fit.
// Arrays that were filled for an earlier mesh of a refilled record need not
// match the mesh any more: fitsMesh() tells, and the drawing never indexes
// them unless it holds.
class MeshAppearance {
 public:
  explicit MeshAppearance(ViewerMesh* m) : mesh(m) { touch(); }
  virtual ~MeshAppearance();
  MeshAppearance(const MeshAppearance&) = delete;
  MeshAppearance& operator=(const MeshAppearance&) = delete;

  // specular = the vertex colours, shininess 1.0.
  void buildVertexArrays();
  // The same arrays, left unstored while they hold just those values: a mesh
  // without a texture file never needs more (the drawing takes a vertex
  // beyond the arrays as having them). They are built when a texture file
  // is read.
  void deferVertexArrays();
  // v's specular colour and shininess.
  const Rgb& specularOf(const Vertex* v) const;
  double shininessOf(const Vertex* v) const;
  // Texture 0 and (0, 0) with alpha 1 at every corner, then the vertex arrays.
  void buildFaceArrays();
  // Reads a .tc file and uploads its textures. A file that cannot be opened
  // prints "No texture!" and leaves the mesh untextured (false).
  bool readTextureFile(const char* name);
  // The reading part, without OpenGL. Anything wrong in the file stops the
  // reading with one line on standard error; what was read completely stays.
  // False when the file was not read to its end.
  bool readTexture(std::istream& is, const char* name);
  // Deletes the textures and uploads them again with or without mip maps.
  void setMipMapping(bool on);
  // One OpenGL texture per image (new texture names).
  void upload();
  void updateFilters() { minFilter = mipMapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; }
  void setBlendLighting(bool blendOn, bool lightingOn) {
    blend = blendOn;
    lighting = lightingOn;
  }
  int textureCount() const { return static_cast<int>(pixels.size()); }
  // True when every array covers the mesh's ids and every face has one
  // coordinate and one alpha per corner. Remembered while neither the mesh
  // nor the appearance changes.
  bool fitsMesh() const;

  // --- Recorded drawing ---
  // The drawings of this appearance's mesh that the scene replays.
  enum class Drawing { vertexColors, colored, texturedVertexColors, texturedColor, texturedUnit, lightPass,
                       edges, faceNormals };
  // What a drawing of the mesh reads besides its arguments: the mesh and
  // this appearance with their generations, the module options, and for the
  // textured drawings the appearance's switches and texture settings.
  DrawKey drawKey(Drawing d) const;
  // Marks the arrays or textures changed (done by every operation here that
  // changes them); code that writes the arrays directly calls it.
  void touch();
  std::uint64_t generation() const { return generation_; }
  DrawRecordingSet recordings;

  // Textured drawing, one pass over the faces per texture; a face whose
  // texture index names no texture is not drawn. Each draws nothing unless
  // fitsMesh() holds, so callers check it first and draw such a mesh
  // untextured. They leave texturing off and blending as the appearance
  // asked for it.
  void drawTexturedVertexColors();
  void drawTexturedColor(const Rgb& color);
  // For the shadow pass: the texture coordinates go to texture unit `unit`.
  void drawTexturedUnit(GLenum unit, const Rgb& color);
  // The untextured drawing of the mesh: drawMeshVertexColors, or
  // drawMeshColored with color, given specularColors (all black when
  // blackSpecular, else this appearance's `specular`) and `shininess`.
  void drawUntextured(bool vertexColors, const Array<Rgb>& specularColors, bool blackSpecular, const Rgb& color);

  ViewerMesh* mesh;  // not owned
  std::vector<std::vector<TexCoord>> texCoords;  // per face, per corner
  std::vector<std::vector<double>> alphas;       // per face, per corner
  Array<int> faceTexture;                        // per face
  Array<Rgb> specular;                           // per vertex
  Array<double> shininess;                       // per vertex
  Array<int> components;                         // per texture: 3 RGB, 4 RGBA
  Array<TextureSize> sizes;                      // per texture
  std::vector<std::vector<unsigned char>> pixels;  // per texture, rows bottom up
  Array<GLuint> textureNames;                    // per texture once uploaded
  bool blend = false;
  bool lighting = false;
  bool flatNormals = false;
  bool blackSpecular = false;  // draw with black instead of `specular` (set per draw)
  bool vertexArraysDeferred_ = false;
  int deferredVertexArraySize_ = 0;
  bool mipMapped = false;
  GLenum wrapS = GL_REPEAT, wrapT = GL_REPEAT;
  GLenum magFilter = GL_LINEAR, minFilter = GL_LINEAR;
  GLenum envMode = GL_MODULATE;

 private:
  bool readFaceRecords(std::istream& is, const char* name);
  bool readTextures(std::istream& is, const char* name);
  bool readMaterial(std::istream& is, const char* name);
  // The wrap and filter settings, on the bound texture (one of ours).
  void applyTextureSettings() const;
  // Shade model, culling, texture environment, blending, lighting and
  // GL_TEXTURE_2D on.
  void applyTextureState() const;
  // What the three textured variants differ in.
  struct CornerStyle {
    const Rgb* color = nullptr;     // null: each vertex's own colour
    bool specularAlpha = false;     // the corner's alpha on the specular colour, else 1
    GLenum unit = 0;                // texture unit of the coordinates, with
    PFNGLMULTITEXCOORD2DVARBPROC multiTexCoord = nullptr;  // its entry point
  };
  // Binds texture t and draws the faces that use it.
  void drawFacesOfTexture(int t, const CornerStyle& style) const;
  // The walks behind the textured drawings.
  void walkTexturedVertexColors();
  void walkTexturedColor(const Rgb& color);
  void walkTexturedUnit(GLenum unit, const Rgb& color);

  std::uint64_t generation_ = 0;
  // fitsMesh() for the mesh and appearance generations it was found for.
  mutable bool fits_ = false;
  mutable std::uint64_t fitsMeshGeneration_ = 0, fitsGeneration_ = ~std::uint64_t(0);
  mutable int fitsFaces_ = -1, fitsVertices_ = -1;
};
