#pragma once
// How the light passes draw a textured mesh: lit, in a white material, so the
// light's colours (which the pass sets per mesh) and the texture on the given
// unit make its colour; blending and the shadowing stay as the pass set them.

#include <GL/gl.h>

class MeshAppearance;

// Draws the faces of every texture of appearance, their texture coordinates
// on unit. The appearance's arrays must fit its mesh. Leaves that unit active
// with texturing off.
// Replays the appearance's recording of this drawing while it holds.
void drawTexturedLightPass(MeshAppearance& appearance, GLenum unit);
