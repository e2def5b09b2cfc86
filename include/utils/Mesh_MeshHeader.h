#pragma once
// The optional header in front of the mesh text of a viewer mesh file: the
// "PMeshLite" marker, or a colour list (a word, a count, that many colours
// and an optional "Color" mesh colour). Files without a header start right
// away with mesh records.

#include <iosfwd>

#include "camera/Rgb.h"
#include "utils/Mesh_Array.h"

struct MeshHeader {
  enum class Kind {
    pmeshLite,  // the stream is back at its start; ids are renumbered after reading
    records,    // no header: the stream is back at its start
    colours,    // the stream is past the header line
  };
  Kind kind = Kind::colours;
  Array<Rgb> colours;  // the colours read, in file order (kind colours only)
};

// True for a word that starts a record of the mesh format, or a comment.
bool isMeshRecordWord(const char* word);

// Reads the header from is. The mesh colour given with "Color" replaces
// meshColor. A count that cannot be read or is negative reads no colours; a
// list cut short keeps the colours read before the cut.
void readMeshHeader(std::istream& is, MeshHeader& header, Rgb& meshColor);
