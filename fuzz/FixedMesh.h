#pragma once
// The small mesh the texture and scene targets read their inputs against: a
// triangle and a quad sharing an edge, vertices 1 ... 5, faces 1 and 2.

extern const char* const kFixedMeshText;
