/*
 * Holds the mesh as text, vertices listed before the faces naming them.
 */
#include "fuzz/FixedMesh.h"

const char* const kFixedMeshText =
    "Vertex 1 0 0 0\n"
    "Vertex 2 1 0 0\n"
    "Vertex 3 0 1 0\n"
    "Vertex 4 1 1 0 {rgb=(1 0 0)}\n"
    "Vertex 5 0.5 1.5 0\n"
    "Face 1 1 2 3\n"
    "Face 2 3 2 4 5\n";
