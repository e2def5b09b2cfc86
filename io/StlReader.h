#pragma once
// The own reader of STL files, binary and text: every triangle (every loop of
// a text file) one face, corners at the same position joined into one vertex,
// the colours of binary files in both conventions of the attribute word.

#include <string_view>

#include "geometry/Rgb.h"
#include "io/ImportTransfer.h"

// Reads the STL file in bytes. A file whose size is 84 bytes plus 50 per the
// triangles its count announces is binary, whatever its header says; one that
// starts with "solid" otherwise is text. Binary colours: with "COLOR=" and
// four bytes in the header, the header's colour is the part's and a triangle
// whose bit 15 is clear has its own (red in bits 0-4, green 5-9, blue 10-14);
// without it, a triangle whose bit 15 is set has its own colour (blue in bits
// 0-4, green 5-9, red 10-14). Corners of faces without a colour get
// meshColor. Triangles announced but cut off, and text loops of fewer than
// three corners or with a corner that is not three numbers, count in
// unreadFaces.
ImportedGeometry readStl(std::string_view bytes, const Rgb& meshColor);
