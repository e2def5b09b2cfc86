#include "app/MenuCommands.h"

#include <FL/Fl_Window.H>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/FileChooser.h"
#include "app/MainMenu.h"
#include "app/ViewerUI.h"
#include "app/ViewerWindow.h"
#include "app/WindowClosing.h"
#include "gl/MeshDrawing.h"
#include "io/MeshImport.h"

FileChooser chooseFile = chooseTypedFile;

namespace {

constexpr int kNameSize = 1024;

// A command's memory of the last name chosen, offered as the next start name.
struct NameMemory {
  char name[kNameSize] = "./";
};

ViewerWindow* viewerOf(Fl_Widget* menuBar) { return viewerUIOfMenuBar(menuBar)->viewer; }

// Asks with the remembered name as the start; a chosen name is remembered
// (cut to the buffer) and returned, a cancel returns null and keeps the memory.
const char* chooseRemembered(const char* prompt, const char* pattern, NameMemory& memory) {
  const char* name = chooseFile(prompt, pattern, memory.name, 0);
  if (name && name != memory.name) std::snprintf(memory.name, kNameSize, "%s", name);
  return name;
}

// Asks starting in the meshes folder, whatever was chosen before.
const char* chooseInMeshes(const char* prompt, const char* pattern) {
  char start[kNameSize];
  std::snprintf(start, kNameSize, "%s%s", "./", "meshes/");
  return chooseFile(prompt, pattern, start, 0);
}

NameMemory meshMemory, meshTextureMemory, inventorMemory, dotsMemory, curveMemory, rereadCurveMemory, pictureMemory;

}  // namespace

void readMeshCommand(Fl_Widget* menuBar, void*) {
  ViewerWindow* viewer = viewerOf(menuBar);
  if (const char* name = chooseRemembered("Mesh name?", meshFilePattern(), meshMemory)) viewer->readMesh(name, false);
  viewer->redraw();
}

void readMeshTextureCommand(Fl_Widget* menuBar, void*) {
  if (const char* name = chooseRemembered("Mesh name?", meshFilePattern(), meshTextureMemory))
    viewerOf(menuBar)->readMeshTexture(name, false);
}

void readInventorCommand(Fl_Widget* menuBar, void*) {
  if (const char* name = chooseRemembered("Inventor file name?", "*.iv", inventorMemory))
    viewerOf(menuBar)->readInventor(name);
}

void readAdditionalMeshCommand(Fl_Widget* menuBar, void*) {
  if (const char* name = chooseInMeshes("Mesh name?", meshFilePattern())) viewerOf(menuBar)->readMesh(name, true);
}

void readAdditionalMeshTextureCommand(Fl_Widget* menuBar, void*) {
  if (const char* name = chooseInMeshes("Mesh name?", meshFilePattern())) viewerOf(menuBar)->readMeshTexture(name, true);
}

void readDotsCommand(Fl_Widget* menuBar, void*) {
  if (const char* name = chooseRemembered("Dots name?", "*.txt", dotsMemory)) viewerOf(menuBar)->readDots(name);
}

void readCurveCommand(Fl_Widget* menuBar, void*) {
  ViewerWindow* viewer = viewerOf(menuBar);
  if (const char* name = chooseRemembered("Curve name?", "*.crv", curveMemory)) viewer->readCurve(name, true);
  viewer->redraw();
}

void rereadCurveCommand(Fl_Widget* menuBar, void*) {
  ViewerWindow* viewer = viewerOf(menuBar);
  if (const char* name = chooseRemembered("Curve name?", "*.crv", rereadCurveMemory))
    viewer->readCurve(name, false);
  viewer->redraw();
}

// The window is repainted when the chooser closes, so the scene commands ask
// for no redraw of their own.
void readSceneCommand(Fl_Widget* menuBar, void*) {
  if (const char* name = chooseInMeshes("Scene name?", "*.sc")) viewerOf(menuBar)->readScene(name);
}

void writeSceneCommand(Fl_Widget* menuBar, void*) {
  const char* name = chooseInMeshes("Scene name?", "*.sc");
  if (!name) return;
  ViewerWindow* viewer = viewerOf(menuBar);
  std::string error;
  const bool written = viewer->scene.writeScene(name, &error);
  viewer->noteWrite(name, written, error);
}

// Only a name the picture was written to becomes the next start name.
void savePictureCommand(Fl_Widget* menuBar, void*) {
  const char* chosen = chooseFile("Picture name?", "*.png", pictureMemory.name, 0);
  if (!chosen) return;
  const std::string name = chosen;
  ViewerWindow* viewer = viewerOf(menuBar);
  std::string error;
  const bool written = viewer->savePicture(name.c_str(), &error);
  if (written) std::snprintf(pictureMemory.name, kNameSize, "%s", name.c_str());
  viewer->noteWrite(name.c_str(), written, error);
}

void quitCommand(Fl_Widget* menuBar, void*) {
  if (Fl_Window* top = menuBar->top_window()) quitSession(top);
}

void flatShadingCommand(Fl_Widget* menuBar, void*) {
  meshDrawOptions.flatShading = true;
  viewerOf(menuBar)->redraw();
}

void smoothShadingCommand(Fl_Widget* menuBar, void*) {
  meshDrawOptions.flatShading = false;
  viewerOf(menuBar)->redraw();
}

// The toolkit has flipped the chosen item's tick; the ticks are set from the
// flags again all the same, so that they show the flags even if they did not
// before.
void mipMappingCommand(Fl_Widget* menuBar, void*) {
  ViewerWindow* viewer = viewerOf(menuBar);
  viewer->toggleMipMapping();
  showFlagsInMenu(viewer->flags);
  viewer->redraw();
}

void shadowsCommand(Fl_Widget* menuBar, void*) {
  ViewerWindow* viewer = viewerOf(menuBar);
  viewer->toggleShadows();
  showFlagsInMenu(viewer->flags);
  viewer->redraw();
}

void headLightCommand(Fl_Widget* menuBar, void*) {
  ViewerWindow* viewer = viewerOf(menuBar);
  viewer->setHeadLight(!viewer->flags.headLight);
}

void toggleRenderFlag(Fl_Widget* menuBar, bool RenderFlags::*member) {
  ViewerWindow* viewer = viewerOf(menuBar);
  toggle(viewer->flags.*member);
  showFlagsInMenu(viewer->flags);
  viewer->redraw();
}
