#pragma once
// The viewer's sample content: the default scene "room.sc" with its meshes
// and floor texture, a dots file and a curve file, all made from code.

#include <string>
#include <vector>

#include "tools/content/ContentMesh.h"

// The files writeRoomContent makes, in the order it writes them.
std::vector<std::string> roomContentFiles();

// Where the scene's camera stands and the point it looks at (world up is +y).
struct RoomViewpoint {
  Vec3 eye, lookPoint;
};
RoomViewpoint roomViewpoint();

// Writes every file of roomContentFiles() into folder (which must exist).
// False, with the failing file's name on standard error, when one cannot be
// written.
bool writeRoomContent(const std::string& folder);
