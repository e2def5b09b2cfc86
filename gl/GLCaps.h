#pragma once
// The process-wide record of what the OpenGL driver offers: version, the
// extensions the shadows and textures use, depth precision, the polygon offset
// for depth images, and the extension entry points fetched by name.

#include <GL/gl.h>
#include <GL/glext.h>

#ifndef GL_CLAMP_TO_EDGE_EXT
#define GL_CLAMP_TO_EDGE_EXT 0x812F
#endif

// Extension functions fetched at run time; a pointer the driver does not
// supply stays null.
struct GLEntryPoints {
  PFNGLMULTITEXCOORD2IARBPROC glMultiTexCoord2iARB = nullptr;
  PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
  PFNGLMULTITEXCOORD2DVARBPROC glMultiTexCoord2dvARB = nullptr;
  PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
  PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
  PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;

  PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV = nullptr;
  PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV = nullptr;
  PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV = nullptr;
  PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV = nullptr;
  PFNGLCOMBINERINPUTNVPROC glCombinerInputNV = nullptr;
  PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV = nullptr;
  PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV = nullptr;
  PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC glGetCombinerInputParameterfvNV = nullptr;
  PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC glGetCombinerInputParameterivNV = nullptr;
  PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC glGetCombinerOutputParameterfvNV = nullptr;
  PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC glGetCombinerOutputParameterivNV = nullptr;
  PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC glGetFinalCombinerInputParameterfvNV = nullptr;
  PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC glGetFinalCombinerInputParameterivNV = nullptr;
};

// True when an OpenGL version string starts with "major.minor" of 1.2 or later.
bool parseGLVersion(const char* version);

class GLCaps {
 public:
  GLCaps() = default;

  // Runs once on the first draw with the context current: the extensions, the
  // depth precision, and GL_NORMALIZE on.
  void probe();
  void queryExtensions();
  bool checkVersion();
  void queryDepth();
  // The read types, texture format and depth steps for a depth buffer of the
  // given precision (the part of queryDepth that needs no context).
  void setDepthBits(int bits);

  // Chooses the shadow path and sets the polygon offset; false when the driver
  // lacks every texture combination the shadows can use.
  bool configure(bool forceEnvCombine);
  void setPolygonOffset(float factor);
  // The units glPolygonOffset receives for the current depth set-up.
  float polygonOffsetUnits() const;
  // Border, edge or plain clamping for S and T of the texture bound to target.
  void setClampMode(GLenum target);
  // Fills `entry` once; later calls do nothing.
  void loadEntryPoints();

  bool glVersionOk = false;
  bool hasMultitexture = false;
  bool hasBgra = false;
  bool hasRegisterCombiners = false;
  bool hasEnvCombine = false;
  bool hasDepthTexture = false;
  bool hardwareShadows = false;
  bool hasSeparateSpecular = false;
  bool hasTextureRectangle = false;
  bool hasBorderClamp = false;
  bool hasEdgeClamp = false;
  int maxRectangleSize = 512;
  int depthBits = 0;
  GLenum depthReadType = GL_UNSIGNED_SHORT;
  GLenum depthTextureFormat = GL_DEPTH_COMPONENT16_SGIX;
  GLenum shadowFilter = GL_LINEAR;
  GLenum fallbackReadType = GL_UNSIGNED_BYTE;
  int offsetUnits8 = 2;
  int offsetUnits16 = 6;
  int offsetUnits24 = 8;
  int depthStep8 = 1;
  int depthStep16 = 1;
  int depthStep24 = 1;
  float polygonOffsetFactor = 1.1f;

  GLEntryPoints entry;
  bool entryPointsLoaded = false;
};

extern GLCaps glCaps;
