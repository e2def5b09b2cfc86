#pragma once
// The own reader of PLY files (ascii, binary little- and big-endian): the
// vertices as the file numbers them with their colours, every entry of the
// face element one face of any corner count; other elements are skipped.

#include <string_view>

#include "geometry/Rgb.h"
#include "io/ImportTransfer.h"

// Reads the PLY file in bytes into g. Vertex colours come from red/green/blue
// or, without those, from diffuse_red/diffuse_green/diffuse_blue; integer
// colours are scaled by their type's largest value (255 for uchar), float
// colours kept, both clamped to 0-1; vertices of a file without colours get
// meshColor. A face of fewer than three corners, one cut off at the end or
// an ascii face line that is not numbers counts in unreadFaces; corner
// indices out of range are handed on as -1. Not read (read false, with the
// reason): a header it does not know, vertices without x, y and z, counts
// beyond what the bytes can hold, vertices missing or not finite numbers. False, with g untouched,
// for a file of triangle strips, which is left to the import library.
bool readPly(std::string_view bytes, const Rgb& meshColor, ImportedGeometry& g);
