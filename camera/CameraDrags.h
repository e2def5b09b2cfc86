#pragma once
// The camera motions of mouse drags on the view, by the pointer's step in
// normalised view units (x right, y up, the view spanning -1 to 1).

#include "camera/Camera.h"

// Turns the camera about the point under the image centre at the focus
// distance, as the orbit keys do: a drag across the whole view turns the scene
// by half a turn, following the pointer.
void orbitByDrag(Camera& camera, const Vector2& step);
// Slides the camera sideways so that what lies at the focus distance under
// the pointer stays under it; the focus point moves along.
void panByDrag(Camera& camera, const Vector2& step);
// Dollies towards the point at the focus distance (up) or away (down); a drag
// over the whole height brings the camera e^2 times nearer. Sideways steps do
// nothing.
void zoomByDrag(Camera& camera, const Vector2& step);
