#pragma once
// The two files "Read mesh texture" reads for one chosen name: the .m (or
// OBJ) mesh and its .tc texture file, whichever of them (or no extension)
// was given; and the extension that picks a mesh file's reader.

#include <string>

constexpr int kFileNameSize = 1024;  // buffer of every file name, with its NUL

struct MeshFilePair {
  char mesh[kFileNameSize];
  char texture[kFileNameSize];
};

// "a/b.m", "a/b.tc" and "a/b" all give a/b.m and a/b.tc; an OBJ file
// "a/b.obj" (in any case) is read as the mesh, with a/b.tc; a mesh of an
// exchange format ("a/b.ply") is read as it is, with a/b.ply.tc. Only the last
// characters are looked at. False (and both names empty) when a name would
// not fit its buffer.
bool deriveMeshFileNames(const char* name, MeshFilePair& files);

// The extension of name after its last dot, in lower case; empty without one
// or when a folder separator follows the dot.
std::string lowerExtension(const char* name);
