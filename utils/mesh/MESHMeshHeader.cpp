// The optional colour or "PMeshLite" header of viewer mesh files.

#include "utils/Mesh_MeshHeader.h"

#include <cstring>
#include <istream>

namespace {

constexpr int kLineLength = 1999;  // no word is walked beyond a line
constexpr int eof = std::char_traits<char>::eof();

bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads past the rest of a word of which walked characters were read, up to
// a line's length in all.
void skipRestOfWord(std::streambuf* sb, int walked) {
  for (int c = sb->sgetc(); c != eof && !isBlank(c) && walked++ < kLineLength;) c = sb->snextc();
}

// Reads the word at the stream buffer into word, after the n characters it
// already has (white space before it is skipped when it has none), keeping
// at most 255 characters; the rest of a longer word stays in the stream.
// Returns the word's length (it may hold zero bytes).
int readWord(std::streambuf* sb, char (&word)[MeshHeader::kWordSize], int n) {
  int c = sb->sgetc();
  if (!n)
    while (isBlank(c)) c = sb->snextc();
  while (c != eof && !isBlank(c) && n < MeshHeader::kWordSize - 1) {
    word[n++] = char(c);
    c = sb->snextc();
  }
  word[n] = '\0';
  return n;
}

// The first word; a byte-order mark in front of it is dropped, and bytes
// that begin one but do not complete it stay as the start of the word.
int readFirstWord(std::istream& is, char (&word)[MeshHeader::kWordSize]) {
  word[0] = '\0';
  is.peek();  // a stream that cannot be read (a directory) fails here, not in the buffer
  if (!is) return 0;
  std::streambuf* sb = is.rdbuf();
  static const char kMark[] = "\xEF\xBB\xBF";
  int n = 0;
  while (n < 3 && sb->sgetc() == static_cast<unsigned char>(kMark[n])) {
    word[n] = kMark[n];
    n++;
    sb->sbumpc();
  }
  if (n == 3) n = 0;
  n = readWord(sb, word, n);
  if (sb->sgetc() == eof) is.setstate(std::ios::eofbit);
  return n;
}

// A later header word; a failed stream gives an empty word.
void readNextWord(std::istream& is, char (&word)[MeshHeader::kWordSize]) {
  word[0] = '\0';
  std::istream::sentry sentry(is);  // skips white space, fails at the end
  if (!sentry) return;
  skipRestOfWord(is.rdbuf(), readWord(is.rdbuf(), word, 0));
  if (is.rdbuf()->sgetc() == eof) is.setstate(std::ios::eofbit);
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
  header.startLength = readFirstWord(is, header.start);
  bool pmeshLite = !std::strcmp(header.start, "PMeshLite");
  if (pmeshLite || isMeshRecordWord(header.start)) {
    header.kind = pmeshLite ? MeshHeader::Kind::pmeshLite : MeshHeader::Kind::records;
    return;
  }
  header.kind = MeshHeader::Kind::colours;
  if (is) skipRestOfWord(is.rdbuf(), header.startLength);
  header.start[0] = '\0';
  header.startLength = 0;
  int n = 0;
  if (!(is >> n) || n < 0) n = 0;
  for (int j = 0; j < n; j++) {
    Rgb c;
    if (!(is >> c.r >> c.g >> c.b)) break;
    header.colours.push(c);
  }
  char word[MeshHeader::kWordSize];
  readNextWord(is, word);
  if (!std::strncmp(word, "Color", 5)) {
    is >> meshColor;
    readNextWord(is, word);
  }
  is.ignore(10, '\n');
}
