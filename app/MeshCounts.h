#pragma once
// The number of vertices and faces the view draws, shown in the dot-size
// panel beside the view.

#include <string>

class SceneView;

struct MeshCounts {
  long long vertices = 0;
  long long faces = 0;
};

// Summed over the visible records, a mesh placed twice counting twice.
MeshCounts drawnMeshCounts(const SceneView& scene);
// "8 vertices\n6 faces", the digits in groups of three ("1 048 576"); empty
// when nothing is drawn.
std::string meshCountsText(const MeshCounts& counts);
