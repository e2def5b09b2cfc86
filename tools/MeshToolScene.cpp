// meshtool scene IN.sc [OUT.sc]: reads a scene as the viewer's "Read scene"
// does (the names echoed), prints what it holds and writes it again to OUT,
// unless any part of IN could not be read.

#include <cstdio>
#include <iostream>

#include "scene/SceneView.h"
#include "gl/HeadlessGL.h"
#include "tools/MeshToolCommands.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

void printSummary(const SceneView& scene) {
  std::cout << "lights: " << scene.lights.count() << " (" << scene.lights.countOn() << " on)\n";
  std::cout << "camera: ";
  scene.write(std::cout);
  std::cout << "records: " << scene.records.num() << '\n';
  for (int i = 0; i < scene.records.num(); ++i) {
    const MeshRecord& r = scene.records[i];
    std::cout << "record " << i << ": " << r.name << " vertices " << r.mesh->numVertices() << " faces "
              << r.mesh->numFaces() << " shared " << (r.shared ? "yes" : "no") << '\n';
  }
  std::cout.flush();
}

}  // namespace

int runScene(int argc, char** argv) {
  if (argc < 1 || argc > 2) return kUsageError;
  // Texture files are uploaded while reading; without a display an offscreen
  // context takes them (and without one the uploads do nothing).
  HeadlessGL context(1, 1);
  SceneView scene;
  // The viewer's view: 450 x 495 pixels, near 0.001 and far 1000.
  scene.setSize(450, 495);
  scene.setNearFar(0.001, 1000);
  const ReadResult read = scene.readScene(argv[0]);
  printSummary(scene);
  // A rewrite of a scene read in part would lose the rest of it.
  if (!read.complete) {
    if (argc == 2) std::cerr << "meshtool scene: " << argv[1] << " not written: " << argv[0] << " was not read completely\n";
    return 1;
  }
  if (argc == 2 && !scene.writeScene(argv[1])) return 1;
  return 0;
}

const MeshToolCommand sceneCommand = {
    "scene", "scene IN.sc [OUT.sc]", "print what a scene holds and optionally write it again",
    "  IN.sc   the scene read, as the viewer's \"Read scene\" reads it\n"
    "  OUT.sc  the scene written again; not written when IN.sc was read only in part\n",
    runScene};
