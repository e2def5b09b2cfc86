#pragma once
// The short help that F1 or "?" opens over the view: the mouse, the keys and
// the DUro, in a window of its own that stays open beside the viewer.

class Fl_Window;

// The text the window shows.
const char* helpText();
// Shows the help window, built on first use, and raises it.
Fl_Window* showHelpWindow();
