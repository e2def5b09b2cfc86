#pragma once
// The exchange formats read by own readers in the calling process instead of
// the import library: OFF, STL and PLY, whose readers in the library lose
// faces and misread colours.

#include "geometry/Rgb.h"
#include "io/ImportTransfer.h"

// True when name's extension is one the own readers take.
bool hasOwnReader(const char* name);

// Reads name by its own reader into g (read false, with the reason, when it
// could not). False, with g untouched, when no own reader takes its format
// (or a PLY file of triangle strips, which the library reads).
bool readWithOwnReader(const char* name, const Rgb& meshColor, ImportedGeometry& g);
