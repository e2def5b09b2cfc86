// The viewer's entry point: reads the command line, builds the main window,
// hands it the files to read, shows it and runs the toolkit's event loop until
// the window is closed.

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/DefaultScene.h"
#include "app/ViewerUI.h"
#include "app/ViewerWindow.h"
#include "app/XDisplay.h"
#include "io/HeapSettings.h"

namespace {

// The default scene names its meshes relative to the working folder. Started
// elsewhere, without one, the viewer works in its installed data folder, or in
// the source tree it was built from, so that the scene, its meshes and the
// choosers' "./meshes/" are found.
void findDefaultScene() {
  const std::string folder = defaultSceneFolder(programFolder(), MESHVIEWER_DATA_FROM_PROGRAM, MESHVIEWER_SOURCE_DIR);
  if (folder.empty() || folder == "." || chdir(folder.c_str()) != 0) return;
  std::printf("No meshes/room.sc here: working in %s\n", folder.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  keepFreedHeapForReuse();
  const CommandLine line = parseCommandLine(argc, argv);
  if (line.action == CommandLine::Action::help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (line.action == CommandLine::Action::version) {
    std::printf("meshviewer %s\n", MESHVIEWER_VERSION);
    return 0;
  }
  if (line.action == CommandLine::Action::usageError) {
    std::fprintf(stderr, "meshviewer: unknown option %s\n%s", line.badOption.c_str(), usageText());
    return 2;
  }
  if (!openXDisplay()) {
    std::fputs("meshviewer: cannot open the X display; set DISPLAY or run under a virtual display\n",
               stderr);
    return 1;
  }
  if (line.files.empty()) findDefaultScene();
  ViewerUI* ui = new ViewerUI;  // lives until the process ends
  ui->viewer->startFiles = line.files;
  ui->window->show();
  // The toolkit's own loop waits for the next event once a read in a timeout
  // has ended, and none comes after the window was closed during it; this one
  // looks at least four times a second.
  while (Fl::first_window() && !ui->viewer->closing) Fl::wait(0.25);
  return 0;
}
