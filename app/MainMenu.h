#pragma once
// The static item table of the main window's menu bar: "File IO" and "View".
// The toolkit keeps the tick marks of the View toggles in this table; they start
// in agreement with the RenderFlags defaults.

#include <FL/Fl_Menu_Item.H>

extern Fl_Menu_Item mainMenu[];
