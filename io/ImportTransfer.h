#pragma once
// The import's results on their way from the child process that runs the
// import library to the viewer's process: as bytes through a pipe, from a
// child whose address space is limited.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the child process hands back: the joined vertices (position and
// colour, six floats each) and every face as its corner count and its vertex
// indices (-1 for a corner index the file gave out of range).
struct ImportedGeometry {
  bool read = false;
  bool anyColour = false;
  std::string error;
  std::vector<float> vertices;
  std::vector<std::int32_t> faces;
  std::size_t faceCount = 0;
};

// The bytes that hand g over; deserializeGeometry reads them back.
std::string serializeGeometry(const ImportedGeometry& g);

// Reads what serializeGeometry wrote; false when the bytes are cut short.
bool deserializeGeometry(const std::string& bytes, ImportedGeometry& g);

// How much address space the child may take: the import library holds a few
// copies of the file's data, so a generous multiple of the file's size.
std::size_t importMemoryLimit(const char* name);
