#pragma once
// The import library's reading of one file into joined vertices and faces:
// the work of the import helper process, which alone loads the library.

#include "geometry/Rgb.h"
#include "io/ImportTransfer.h"

// Runs the import library on name and joins the corners of every mesh, each
// placed by the transforms of the nodes above it (those of a glTF 1.0 file
// read from the file, in the right order). Corners with the same
// position (and colour, when the file has vertex colours) become one vertex;
// a mesh without colours beside one with them gives its vertices meshColor.
// Points and lines are not faces and are left out. A COLLADA file without
// geometry gives no vertex and no face.
ImportedGeometry readWithImportLibrary(const char* name, const Rgb& meshColor);
