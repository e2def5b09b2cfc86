#pragma once
// The node transforms of a glTF 1.0 file read from its JSON: the import
// library composes a node's translation, rotation and scale in the wrong
// order for that version (rotation and scale after the translation), and
// the import helper puts these in the place of its matrices.

#include <assimp/matrix4x4.h>

#include <map>
#include <string>
#include <string_view>

// For a .gltf text or .glb file of version 1.0 in bytes, each node given by
// translation, rotation (a quaternion x, y, z, w) or scale, by its id, with
// the matrix T * R * S; nodes given by a matrix are not in it. Empty for any
// other version and for JSON that does not parse.
std::map<std::string, aiMatrix4x4> gltfOneNodeTransforms(std::string_view bytes);
