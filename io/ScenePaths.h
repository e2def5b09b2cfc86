#pragma once
// The mesh names of a scene file: found beside the scene file wherever it is
// opened from, written relative to the scene file's folder, and quoted when
// they hold white space so that any file name reads back.

#include <string>

// The file a relative mesh name of the scene sceneName stands for: beside the
// scene file (as named, then as its links lead), else, for scenes written
// with names relative to the working folder, "./" and the name; when none of
// them exists, the name beside the scene file. Absolute names stay as they are.
std::string resolveSceneMeshName(const std::string& sceneName, const std::string& meshName);

// meshPath (a name as opened from the working folder) as the scene file
// sceneName names it: relative to the scene file's folder, with "../" where
// needed, or absolute when the two share no folder but the root.
std::string sceneRelativeName(const std::string& sceneName, const std::string& meshPath);

// The name as a scene file holds it: as it is when it has no white space and
// does not begin with a double quote, else in double quotes with '"' and '\'
// escaped by a '\'.
std::string quotedSceneName(const std::string& name);
