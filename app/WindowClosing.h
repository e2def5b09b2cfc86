#pragma once
// Closing the main window ends the program, also in the middle of a read:
// the read stops at its next record and no further file of the batch is read.

class Fl_Widget;

// The main window's callback; its user data is the ViewerUI.
void closeMainWindow(Fl_Widget* window, void*);
