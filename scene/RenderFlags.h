#pragma once
// The view's switches: what is drawn, how meshes are drawn and how the mouse
// acts. The viewer window holds one record; the shadow map holds a second with
// fixed values for its depth passes. Both are read member by member.

struct RenderFlags {
  bool showDots = true;
  bool showMesh = true;
  bool showCurves = false;
  bool specularLight = true;
  bool useShading = true;
  bool showEdges = false;
  bool showNormals = false;
  bool perVertexColor = true;
  bool showOffsets = false;
  bool showTexture = false;
  bool mipMapping = false;
  bool showLights = false;
  bool shadows = false;
  bool useLighting = true;
  bool alphaBlend = false;
  bool showDUro = true;
  bool centerObject = false;
  bool moveMesh = false;
  bool duroHighlight = false;
  bool headLight = false;  // the view adds a light at the eye (duro/HeadLight.h)
};

// Flips one member, as the View menu and the check buttons do.
inline void toggle(bool& member) { member = !member; }
