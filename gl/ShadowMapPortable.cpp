#include "gl/ShadowMapPortable.h"

#include <GL/glext.h>

#include <cstdio>

#include "gl/GLProcAddress.h"

namespace {

// The program entry points of OpenGL 2.0, fetched like the extension ones.
struct ProgramEntryPoints {
  PFNGLCREATESHADERPROC createShader = nullptr;
  PFNGLSHADERSOURCEPROC shaderSource = nullptr;
  PFNGLCOMPILESHADERPROC compileShader = nullptr;
  PFNGLGETSHADERIVPROC getShaderiv = nullptr;
  PFNGLDELETESHADERPROC deleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC createProgram = nullptr;
  PFNGLATTACHSHADERPROC attachShader = nullptr;
  PFNGLLINKPROGRAMPROC linkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
  PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
  PFNGLUSEPROGRAMPROC useProgram = nullptr;
  PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
  PFNGLUNIFORM1IPROC uniform1i = nullptr;
  PFNGLUNIFORM1FPROC uniform1f = nullptr;

  bool load() {
    fetch(createShader, "glCreateShader");
    fetch(shaderSource, "glShaderSource");
    fetch(compileShader, "glCompileShader");
    fetch(getShaderiv, "glGetShaderiv");
    fetch(deleteShader, "glDeleteShader");
    fetch(createProgram, "glCreateProgram");
    fetch(attachShader, "glAttachShader");
    fetch(linkProgram, "glLinkProgram");
    fetch(getProgramiv, "glGetProgramiv");
    fetch(deleteProgram, "glDeleteProgram");
    fetch(useProgram, "glUseProgram");
    fetch(getUniformLocation, "glGetUniformLocation");
    fetch(uniform1i, "glUniform1i");
    fetch(uniform1f, "glUniform1f");
    return complete;
  }

 private:
  template <typename F>
  void fetch(F& pointer, const char* name) {
    pointer = reinterpret_cast<F>(getGLProcAddress(name));
    if (!pointer) complete = false;
  }
  bool complete = true;
};

ProgramEntryPoints gl2;

// Unit 0 holds the depth image with comparison on, unit 1 the mesh texture;
// gl_Color and gl_SecondaryColor are the fixed-function diffuse and specular
// light of the pass. Points behind the light camera (q not positive) would
// project into the image mirrored; they lie outside it and count as lit.
const char* const kFragmentSource =
    "#version 120\n"
    "uniform sampler2DShadow depthImage;\n"
    "uniform sampler2D meshTexture;\n"
    "uniform float keptDiffuse;\n"
    "uniform bool textured;\n"
    "void main() {\n"
    "  vec4 c = gl_TexCoord[0];\n"
    "  float lit = c.q > 0.0 ? shadow2DProj(depthImage, c).r : 1.0;\n"
    "  vec3 t = textured ? texture2D(meshTexture, gl_TexCoord[1].st).rgb : vec3(1.0);\n"
    "  vec3 diffuse = t * (keptDiffuse + (1.0 - keptDiffuse) * lit) * gl_Color.rgb;\n"
    "  gl_FragColor = vec4(diffuse + lit * gl_SecondaryColor.rgb, 1.0);\n"
    "}\n";

// The version number at the start of a version string, as major * 100 + minor.
int versionNumber(const GLubyte* text) {
  if (!text) return 0;
  int major = 0, minor = 0;
  if (std::sscanf(reinterpret_cast<const char*>(text), "%d.%d", &major, &minor) != 2) return 0;
  return major * 100 + minor;
}

}  // namespace

bool PortableShadowProgram::create() {
  if (program_) return true;
  // Fragment programs, depth textures with comparison and non-power-of-two
  // sizes are all core in OpenGL 2.0; sampler2DShadow with the projective
  // lookup needs GLSL 1.20.
  if (versionNumber(glGetString(GL_VERSION)) < 200) return false;
  if (versionNumber(glGetString(GL_SHADING_LANGUAGE_VERSION)) < 120) return false;
  if (!gl2.load()) return false;

  const GLuint shader = gl2.createShader(GL_FRAGMENT_SHADER);
  if (!shader) return false;
  gl2.shaderSource(shader, 1, &kFragmentSource, nullptr);
  gl2.compileShader(shader);
  GLint compiled = GL_FALSE;
  gl2.getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    gl2.deleteShader(shader);
    return false;
  }
  const GLuint program = gl2.createProgram();
  gl2.attachShader(program, shader);
  gl2.linkProgram(program);
  gl2.deleteShader(shader);  // freed with the program
  GLint linked = GL_FALSE;
  gl2.getProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    gl2.deleteProgram(program);
    return false;
  }
  program_ = program;
  keptDiffuseLocation_ = gl2.getUniformLocation(program_, "keptDiffuse");
  texturedLocation_ = gl2.getUniformLocation(program_, "textured");
  gl2.useProgram(program_);
  gl2.uniform1i(gl2.getUniformLocation(program_, "depthImage"), 0);
  gl2.uniform1i(gl2.getUniformLocation(program_, "meshTexture"), 1);
  gl2.useProgram(0);
  return true;
}

void PortableShadowProgram::begin(float keptDiffuse) {
  gl2.useProgram(program_);
  gl2.uniform1f(keptDiffuseLocation_, keptDiffuse);
  gl2.uniform1i(texturedLocation_, 0);
}

void PortableShadowProgram::setTextured(bool textured) { gl2.uniform1i(texturedLocation_, textured ? 1 : 0); }

void PortableShadowProgram::end() { gl2.useProgram(0); }
