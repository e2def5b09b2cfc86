#pragma once
// Dots drawn as small solid octahedra in their colours, optionally with a line
// from each dot to its offset point. Both leave lighting on.

#include "app/DotSet.h"

// Every dot as an octahedron whose tips lie `size` from its centre.
void drawDots(const DotSet& set, double size);
// drawDots, then one line per dot from its position to position + offset.
void drawDotsWithOffsets(const DotSet& set, double size);
