#pragma once
// Closing the main window ends the program, also in the middle of a read:
// the read stops at its next record and no further file of the batch is read.

class Fl_Widget;

// The main window's callback; its user data is the ViewerUI. The toolkit
// calls it for the close button and for Escape; Escape is ignored, so only
// the close button and File IO > "Quit" end the session.
void closeMainWindow(Fl_Widget* window, void*);
// Ends the session from File IO > "Quit" as the close button does.
void quitSession(Fl_Widget* window);
