#pragma once
// What meshtool render and thumbnail draw: a scene or a mesh, offscreen, as
// the viewer's plain frame shows it, written as an RGB PNG.

#include <vector>

#include "scene/RenderFlags.h"

// The viewer's view is 450 x 495 pixels; a picture side beyond kMaxSide is
// refused rather than asked of the offscreen buffer.
constexpr int kViewWidth = 450;
constexpr int kViewHeight = 495;
constexpr int kMaxSide = 8192;

// A View menu switch as an option: the render flag it sets and to what.
struct FlagOption {
  const char* name;
  bool RenderFlags::*member;
  bool value;
};

struct RenderRequest {
  // The options given, applied after reading (a scene read turns per-vertex
  // colour off, as in the viewer; an option turns it on again).
  std::vector<const FlagOption*> given;
  bool flatShading = false;
  int width = kViewWidth;
  int height = kViewHeight;
  int frames = 1;
  bool framesGiven = false;
  // A mesh is framed whole, its bounding sphere in the picture, rather than
  // as "Center mesh" frames it; a scene keeps its camera either way.
  bool frameMeshes = false;
  const char* input = nullptr;
  const char* output = nullptr;
  const char* tool = "meshtool render";  // the name in front of its messages
};

// Draws req.input into a picture of req.width x req.height and writes it to
// req.output; nothing is written when the input cannot be read. Returns the
// exit status.
int renderPicture(const RenderRequest& req);
