// makeroom [folder]: writes the viewer's sample content (the default scene
// room.sc, its meshes and floor texture, a dots file and a curve file) into
// folder, by default "meshes" of the current directory.

#include "tools/content/RoomContent.h"

int main(int argc, char** argv) {
  return writeRoomContent(argc > 1 ? argv[1] : "meshes") ? 0 : 1;
}
