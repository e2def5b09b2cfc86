#pragma once
// Where the viewer started without files finds its default scene: the
// working folder, the installed data beside the program, or the source tree.

#include <string>

// The folder of the running program (from /proc/self/exe), or "" when the
// system does not say.
std::string programFolder();

// The first folder holding meshes/room.sc: ".", then dataFromProgram taken
// from programFolder (the installed data), then sourceFolder. "" when none.
std::string defaultSceneFolder(const std::string& programFolder, const std::string& dataFromProgram,
                               const std::string& sourceFolder);
