#pragma once
// The own reader of OFF files (the header variants OFF, COFF, NOFF, CNOFF,
// STOFF, 4OFF and nOFF of dimension 3, in text): vertices as the file numbers
// them, every face line one face of any corner count, comments and blank lines
// anywhere.

#include <string_view>

#include "geometry/Rgb.h"
#include "io/ImportTransfer.h"

// Reads the OFF text in bytes. Vertex colours (COFF) written as 0-255 are
// scaled to 0-1; vertices without a colour get meshColor. A face line that
// cannot be read (fewer than three corners, a corner that is not a whole
// number, cut off) or missing at the end counts in unreadFaces; corner
// indices out of range are handed on as -1. Not read (read false, with the
// reason in error): a header it does not know, a binary file, counts that are
// not whole numbers or more than the bytes after the header can hold, a
// vertex line that is not numbers, vertices missing.
ImportedGeometry readOff(std::string_view bytes, const Rgb& meshColor);
