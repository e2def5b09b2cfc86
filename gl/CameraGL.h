#pragma once
// Loading a camera into OpenGL: the only part of the camera that needs a
// current context.

class Camera;

// glViewport(0, 0, width, height), then the projection stack as P with S
// multiplied on and the model-view stack as R with T multiplied on; leaves
// the model-view matrix mode current.
void applyCameraViewport(const Camera& camera);
