#pragma once
// The commands of the "File IO" and "View" menus. Each receives the menu bar,
// finds the ViewerUI through the main window and acts on its view. File names
// come from the chooser below, which tests replace to run the commands without
// a modal dialog.

#include "scene/RenderFlags.h"

class Fl_Widget;

// Asks for a file name: (prompt, pattern, start name, relative); null when the
// user cancels. The pointer starts at chooseTypedFile (app/FileChooser.h),
// the toolkit's chooser dialog with typed names mended.
using FileChooser = char* (*)(const char* prompt, const char* pattern, const char* startName,
                              int relative);
extern FileChooser chooseFile;

// File IO. The first three and the dots and curve commands each remember the
// last name chosen and offer it the next time ("./" at first); the others
// always start in "./meshes/".
void readMeshCommand(Fl_Widget* menuBar, void*);
void readMeshTextureCommand(Fl_Widget* menuBar, void*);
void readInventorCommand(Fl_Widget* menuBar, void*);
void readAdditionalMeshCommand(Fl_Widget* menuBar, void*);
void readAdditionalMeshTextureCommand(Fl_Widget* menuBar, void*);
void readDotsCommand(Fl_Widget* menuBar, void*);
void readCurveCommand(Fl_Widget* menuBar, void*);
void rereadCurveCommand(Fl_Widget* menuBar, void*);
void readSceneCommand(Fl_Widget* menuBar, void*);
void writeSceneCommand(Fl_Widget* menuBar, void*);
// Writes the view as drawn to a PNG file; remembers the last name ("./").
void savePictureCommand(Fl_Widget* menuBar, void*);
// Closes the main window, which ends the program.
void quitCommand(Fl_Widget* menuBar, void*);

// View.
void flatShadingCommand(Fl_Widget* menuBar, void*);
void smoothShadingCommand(Fl_Widget* menuBar, void*);
void mipMappingCommand(Fl_Widget* menuBar, void*);
void shadowsCommand(Fl_Widget* menuBar, void*);
void headLightCommand(Fl_Widget* menuBar, void*);
// Flips one render flag of the view and redraws it.
void toggleRenderFlag(Fl_Widget* menuBar, bool RenderFlags::*member);
template <bool RenderFlags::*member>
void toggleFlagCommand(Fl_Widget* menuBar, void*) {
  toggleRenderFlag(menuBar, member);
}
