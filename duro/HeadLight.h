#pragma once
// The head light: a light at the eye, so that a mesh opened alone is lit from
// the viewer's side. It is a plain camera-relative directional light of the
// set, written to scene files like any other.

#include "duro/LightSet.h"

// The most lights OpenGL is sure to have (GL_LIGHT0 to GL_LIGHT7).
constexpr int kMostLights = 8;

// Appends the head light, shining from the eye along the line of sight;
// returns its index,
// or -1 (and the set unchanged) when the set already holds kMostLights.
int addHeadLight(LightSet& set);
// Removes the light at index and renumbers the later ones; an index outside
// the list does nothing.
void removeLight(LightSet& set, int index);
