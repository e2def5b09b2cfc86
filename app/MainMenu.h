#pragma once
// The static item table of the main window's menu bar: "File IO" and "View".
// The toolkit keeps the tick marks of the View toggles in this table; they start
// in agreement with the RenderFlags defaults.

#include <FL/Fl_Menu_Item.H>

#include "scene/RenderFlags.h"

extern Fl_Menu_Item mainMenu[];

// Ticks every check item of the View menu as the flags say. The toolkit flips
// an item's tick when the item is chosen, but the flags also change elsewhere
// (every scene read turns per-vertex colour off), so whatever changes them
// calls this afterwards.
void showFlagsInMenu(const RenderFlags& flags);
