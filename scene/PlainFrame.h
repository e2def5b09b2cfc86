#pragma once
// The view's unshadowed frame, for the viewer window and headless rendering
// alike: the frame start and the meshes first, the overlays last.

struct RenderFlags;
class SceneView;

// Clears to white, loads the lights and the camera (through the DUro when it
// is shown) and draws the visible meshes when showMesh is set.
void drawPlainFrame(SceneView& scene, const RenderFlags& flags);
// The light markers when showLights is set, then the DUro when showDUro is
// set (highlighted as duroHighlight says). Anything else the view draws over
// the meshes, such as dots, goes between the two calls.
void drawFrameOverlays(SceneView& scene, const RenderFlags& flags);
