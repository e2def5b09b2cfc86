// The optional colour or "PMeshLite" header of viewer mesh files.

#include "utils/Mesh_MeshHeader.h"

#include <cctype>
#include <cstring>
#include <iomanip>
#include <istream>

namespace {

// A header word is kept to this many characters; the rest of it is skipped.
constexpr int kWordSize = 200;

void readWord(std::istream& is, char (&word)[kWordSize]) {
  word[0] = '\0';
  is >> std::setw(kWordSize) >> word;
  while (is && !std::isspace(is.peek()) && is.peek() != std::char_traits<char>::eof()) is.get();
}

}  // namespace

bool isMeshRecordWord(const char* word) {
  static const char* const kKeywords[] = {"Vertex", "Face",    "Corner",  "Edge",    "v",
                                          "f",      "vt",      "MVertex", "CVertex", "DVertex",
                                          "DFace",  "Ecol",    "Eswa",    "Espl",    "Vspl"};
  if (word[0] == '#') return true;
  for (const char* k : kKeywords)
    if (!std::strcmp(word, k)) return true;
  return false;
}

void readMeshHeader(std::istream& is, MeshHeader& header, Rgb& meshColor) {
  header.colours.clear();
  std::streampos start = is.tellg();
  char word[kWordSize];
  readWord(is, word);
  bool pmeshLite = !std::strcmp(word, "PMeshLite");
  if (pmeshLite || isMeshRecordWord(word)) {
    header.kind = pmeshLite ? MeshHeader::Kind::pmeshLite : MeshHeader::Kind::records;
    if (!is.fail()) is.seekg(start);
    return;
  }
  header.kind = MeshHeader::Kind::colours;
  int n = 0;
  if (!(is >> n) || n < 0) n = 0;
  for (int j = 0; j < n; j++) {
    Rgb c;
    if (!(is >> c.r >> c.g >> c.b)) break;
    header.colours.push(c);
  }
  readWord(is, word);
  if (!std::strncmp(word, "Color", 5)) {
    is >> meshColor;
    readWord(is, word);
  }
  is.ignore(10, '\n');
}
