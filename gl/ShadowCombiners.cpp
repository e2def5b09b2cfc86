/*
 * Programs the register combiners so that spare 0 carries the shadowed diffuse light from the
 * first stage through the second to the final combiner. The fraction K is not part of that set-up:
 * it sits in constant colour 0, which setKeptDiffuse can change without programming the stages
 * again. Both go through the pointers in glCaps.entry, which must be loaded first.
 */
#include "gl/ShadowCombiners.h"

#include "gl/GLCaps.h"

namespace {

// Both general stages discard the products, keep their sum in spare 0 and
// touch no alpha.
void sumToSpare0(GLenum stage, GLboolean alphaMux) {
  const GLEntryPoints& e = glCaps.entry;
  // With the dot products and the mux off, the third output is the componentwise sum A * B + C *
  // D.
  e.glCombinerOutputNV(stage, GL_RGB, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE, GL_NONE, GL_FALSE,
                       GL_FALSE, GL_FALSE);
  e.glCombinerOutputNV(stage, GL_ALPHA, GL_DISCARD_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE, GL_NONE, GL_FALSE,
                       GL_FALSE, alphaMux);
}

void input(GLenum stage, GLenum variable, GLenum source, GLenum mapping) {
  glCaps.entry.glCombinerInputNV(stage, GL_RGB, variable, source, mapping, GL_RGB);
}

void finalInput(GLenum variable, GLenum source, GLenum mapping, GLenum usage) {
  glCaps.entry.glFinalCombinerInputNV(variable, source, mapping, usage);
}

}  // namespace

void setupShadowCombiners(bool textured) {
  // Stage 0: spare0 = 1 * K + (1 - K) * S.
  input(GL_COMBINER0_NV, GL_VARIABLE_A_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV);
  input(GL_COMBINER0_NV, GL_VARIABLE_B_NV, GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV);
  // Inverting the same constant gives 1 - K. With K = 0.3 a lit point (S = 1) gets 0.3 + 0.7 = 1
  // and a hidden one (S = 0) gets 0.3.
  input(GL_COMBINER0_NV, GL_VARIABLE_C_NV, GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_INVERT_NV);
  input(GL_COMBINER0_NV, GL_VARIABLE_D_NV, GL_TEXTURE0_ARB, GL_UNSIGNED_IDENTITY_NV);
  sumToSpare0(GL_COMBINER0_NV, GL_FALSE);
  // Stage 1: spare0 = spare0 * P.
  input(GL_COMBINER1_NV, GL_VARIABLE_A_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV);
  input(GL_COMBINER1_NV, GL_VARIABLE_B_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV);
  // C * D is 0 * 1 here, so the sum is just A * B.
  input(GL_COMBINER1_NV, GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV);
  input(GL_COMBINER1_NV, GL_VARIABLE_D_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV);
  sumToSpare0(GL_COMBINER1_NV, GL_TRUE);
  // Final: A * B + (1 - A) * C + D = T * spare0 + S * Q, alpha 1.
  if (textured)
    finalInput(GL_VARIABLE_A_NV, GL_TEXTURE1_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
  else
    finalInput(GL_VARIABLE_A_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_RGB);
  finalInput(GL_VARIABLE_B_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
  finalInput(GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
  finalInput(GL_VARIABLE_E_NV, GL_TEXTURE0_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
  finalInput(GL_VARIABLE_F_NV, GL_SECONDARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
  // D takes the product of E and F, so a hidden point loses its whole highlight while its diffuse
  // light keeps the fraction K.
  finalInput(GL_VARIABLE_D_NV, GL_E_TIMES_F_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
  finalInput(GL_VARIABLE_G_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_ALPHA);
  glEnable(GL_REGISTER_COMBINERS_NV);
}

void setKeptDiffuse(float fraction) {
  const GLfloat k[4] = {fraction, fraction, fraction, 1};
  glCaps.entry.glCombinerParameterfvNV(GL_CONSTANT_COLOR0_NV, k);
}
