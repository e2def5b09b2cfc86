#pragma once
// Plumbing shared by the fuzz targets: the input bytes as an in-memory stream,
// or as a file in this process's scratch folder for readers that take a name.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// The bytes exactly as given, NULs and all.
std::istringstream inputStream(const uint8_t* data, size_t size);

// A folder of this process's own, removed at exit; created on first use.
const std::string& scratchFolder();

// Writes the bytes to the file of that name in the scratch folder and returns
// its full path. Rewriting the same name each run keeps the folder small.
std::string writeScratchFile(const char* name, const uint8_t* data, size_t size);
std::string writeScratchFile(const char* name, const std::string& text);

// Makes the scratch folder the working directory, so that names read from an
// input resolve inside it. Fuzzers running such a target need absolute paths
// for their corpus and artifact folders.
void enterScratchFolder();
