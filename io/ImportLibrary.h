#pragma once
// The asset import library, loaded on first use by the name it is installed
// under, and the file extensions it reads. Needs the library's headers, so
// only the io library's own sources include it.

#include <assimp/cimport.h>

#include <string>
#include <unordered_set>

// The import library, loaded when the first file's name or content needs it:
// a program that reads no exchange format (most tests among them) never loads
// it and the libraries it brings along.
struct ImportLibrary {
  decltype(&aiImportFile) importFile = nullptr;
  decltype(&aiReleaseImport) releaseImport = nullptr;
  decltype(&aiGetErrorString) errorString = nullptr;
  decltype(&aiGetExtensionList) extensionList = nullptr;
  std::string error;  // why it could not be loaded
  bool loaded() const { return importFile && releaseImport && errorString && extensionList; }
};

// The library's entry points, looked up on the first call.
const ImportLibrary& importLibrary();

// The extensions the import library reads, lower case, asked of it once: a
// scene asks for the name of each of its records. Empty without the library.
const std::unordered_set<std::string>& knownExtensions();
