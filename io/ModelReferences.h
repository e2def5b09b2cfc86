#pragma once
// The files a model refers to (glTF buffer and image URIs, COLLADA image
// paths) must lie within the model file's folder: a reference that is
// absolute, has a scheme other than data:, or leads out of the folder (by
// "..", or through a link) is not followed.

#include <string>
#include <string_view>
#include <vector>

// The references written in a glTF (JSON or the JSON chunk of a .glb) or
// COLLADA text, as written (JSON escapes and XML entities resolved).
std::vector<std::string> modelReferences(std::string_view text, bool collada);

// True when reference, read relative to folder, stays within it.
bool referenceStaysInFolder(const std::string& reference, const std::string& folder);

// True when every reference of the glTF or COLLADA file name stays within
// its folder, or name is of another format; false, with "it refers to a file
// outside its folder: REFERENCE" in error, otherwise.
bool referencesStayInFolder(const char* name, std::string& error);
