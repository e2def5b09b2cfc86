/*
 * Derives the mesh and texture names from one chosen name, and finds a name's extension. The
 * branches of deriveMeshFileNames run from the most specific form to the bare name, and withSuffix
 * builds each result while checking that it fits.
 */
#include "io/MeshFileNames.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "io/MeshImport.h"

namespace {

// name without its last `drop` characters, then `suffix`; false when too long.
bool withSuffix(char* out, const char* name, size_t drop, const char* suffix) {
  // drop must not exceed the length of name; the callers test n first.
  size_t keep = std::strlen(name) - drop;
  int n = std::snprintf(out, kFileNameSize, "%.*s%s", int(keep), name, suffix);
  // snprintf returns the length it wanted to write, so 1023 still fits and 1024 means the name was
  // cut.
  return n >= 0 && n < kFileNameSize;
}

}  // namespace

bool deriveMeshFileNames(const char* name, MeshFilePair& files) {
  size_t n = std::strlen(name);
  bool ok;
  if (isImportedMeshName(name))  // before ".tc": ".ac" is an exchange format
    ok = withSuffix(files.mesh, name, 0, "") && withSuffix(files.texture, name, 0, ".tc");
  else if (n >= 2 && name[n - 1] == 'm' && name[n - 2] == '.')
    ok = withSuffix(files.mesh, name, 0, "") && withSuffix(files.texture, name, 1, "tc");
  else if (n >= 3 && name[n - 1] == 'c' && name[n - 3] == '.')
    ok = withSuffix(files.mesh, name, 2, "m") && withSuffix(files.texture, name, 0, "");
  else if (n >= 4 && strcasecmp(name + n - 4, ".obj") == 0)
    ok = withSuffix(files.mesh, name, 0, "") && withSuffix(files.texture, name, 4, ".tc");
  else
    ok = withSuffix(files.mesh, name, 0, ".m") && withSuffix(files.texture, name, 0, ".tc");
  if (!ok) files.mesh[0] = files.texture[0] = '\0';
  return ok;
}

std::string lowerExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  // In "a.b/mesh" the dot belongs to the folder.
  if (!dot || std::strchr(dot, '/')) return std::string();
  std::string ext(dot + 1);
  // tolower is undefined for negative values, which a plain char may hold.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}
