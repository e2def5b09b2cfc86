#include "io/OwnMeshReaders.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "io/MeshFileNames.h"
#include "io/OffReader.h"
#include "io/PlyReader.h"
#include "io/StlReader.h"

namespace {

// The whole file in memory; false, with the reason, when it cannot be read.
bool readBytes(const char* name, std::string& bytes, std::string& error) {
  errno = 0;
  std::ifstream is(name, std::ios::in | std::ios::binary);
  if (!is) {
    error = errno ? std::strerror(errno) : "it cannot be opened";
    return false;
  }
  // In large blocks: a character at a time costs more than parsing a
  // binary file does.
  constexpr std::size_t kBlock = std::size_t(1) << 20;
  bytes.clear();
  while (is) {
    const std::size_t have = bytes.size();
    bytes.resize(have + kBlock);
    is.read(&bytes[have], std::streamsize(kBlock));
    bytes.resize(have + std::size_t(is.gcount()));
  }
  if (is.bad()) {
    error = "it cannot be read";
    return false;
  }
  return true;
}

}  // namespace

bool hasOwnReader(const char* name) {
  const std::string ext = lowerExtension(name);
  return ext == "off" || ext == "stl" || ext == "ply";
}

bool readWithOwnReader(const char* name, const Rgb& meshColor, ImportedGeometry& g) {
  if (!hasOwnReader(name)) return false;
  std::string bytes;
  g = ImportedGeometry();
  if (!readBytes(name, bytes, g.error)) return true;
  const std::string ext = lowerExtension(name);
  if (ext == "ply") return readPly(bytes, meshColor, g);
  g = ext == "off" ? readOff(bytes, meshColor) : readStl(bytes, meshColor);
  return true;
}
