#pragma once
// The optional header in front of the mesh text of a viewer mesh file: the
// "PMeshLite" marker, or a colour list (a word, a count, that many colours
// and an optional "Color" mesh colour). Files without a header start right
// away with mesh records. The check reads the stream forwards only, so it
// works on pipes too; a UTF-8 byte-order mark in front is skipped.

#include <iosfwd>

#include "geometry/Rgb.h"
#include "utils/Mesh_Array.h"

struct MeshHeader {
  enum class Kind {
    pmeshLite,  // the mesh text is start followed by the rest of the stream; renumber after reading
    records,    // no header: the mesh text is start followed by the rest of the stream
    colours,    // the stream is past the header line
  };
  static constexpr int kWordSize = 256;  // a header word keeps at most 255 characters
  Kind kind = Kind::colours;
  Array<Rgb> colours;      // the colours read, in file order (kind colours only)
  char start[kWordSize];   // the first word, which the check took from the stream
  int startLength = 0;     // its length (kinds pmeshLite and records)
};

// True for a word that starts a record of the mesh format, or a comment.
bool isMeshRecordWord(const char* word);

// Reads the header from is. The mesh colour given with "Color" replaces
// meshColor. A count that cannot be read or is negative reads no colours; a
// list cut short keeps the colours read before the cut. A header word longer
// than a line (1999 characters) is walked no further than that.
void readMeshHeader(std::istream& is, MeshHeader& header, Rgb& meshColor);
