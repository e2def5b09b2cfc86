#pragma once
// The view's single-key camera commands: turns, orbits, slides, zooms, the
// axis views and the changes of the key step settings. Free of GL and of the
// toolkit so that the whole table can be driven directly.

class Camera;

// Runs the command of `key` (the low 8 bits of the toolkit's event key) with
// the Shift and Ctrl states. Shift is tested before Ctrl, so Shift+Ctrl acts as
// Shift. Returns false, and changes nothing, for a key that is no command.
bool runKeyCommand(Camera& camera, int key, bool shift, bool ctrl);

// Looks at the camera's look point along a world axis (0 = x, 1 = y, 2 = z)
// from the focus distance: from the negative side of the axis, or from the
// positive side with `positiveSide`.
void viewAlongAxis(Camera& camera, int axis, bool positiveSide);
