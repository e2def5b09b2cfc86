#pragma once
// The import's results on their way from the helper process that runs the
// import library to the caller's process: as bytes through a pipe, from a
// process whose address space is limited. The own readers fill the same form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a reader hands back: the vertices (position and colour, six numbers
// each) and every face as its corner count and its vertex indices (-1 for a
// corner index the file gave out of range). unreadFaces counts the faces the
// file announced or began but that could not be read (cut off, a corner that
// is not a number, fewer than three corners).
struct ImportedGeometry {
  bool read = false;
  bool anyColour = false;
  std::string error;
  std::vector<double> vertices;
  std::vector<std::int32_t> faces;
  std::size_t faceCount = 0;
  std::size_t unreadFaces = 0;
};

// The bytes that hand g over; deserializeGeometry reads them back.
std::string serializeGeometry(const ImportedGeometry& g);

// Reads what serializeGeometry wrote; false when the bytes are cut short.
bool deserializeGeometry(const std::string& bytes, ImportedGeometry& g);

// How much address space the import helper may take: the import library
// holds a few copies of the file's data, so a generous multiple of the file's
// size on top of 2 GB.
std::size_t importMemoryLimit(const char* name);
