/*
 * Locates the folder that holds the default scene by probing candidates in a fixed order, the
 * first match winning.
 */
#include "app/DefaultScene.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

bool holdsScene(const std::string& folder) {
  struct stat info;
  return stat((folder + "/meshes/room.sc").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string programFolder() {
  char path[4096];
  // readlink writes no terminating null, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  const std::string program(path, std::size_t(n));
  const std::size_t slash = program.rfind('/');
  // "/opt/v/bin/prog" gives "/opt/v/bin"; a program directly in "/" gives "".
  return slash == std::string::npos ? "" : program.substr(0, slash);
}

std::string defaultSceneFolder(const std::string& programFolder, const std::string& dataFromProgram,
                               const std::string& sourceFolder) {
  if (holdsScene(".")) return ".";
  if (!programFolder.empty()) {
    const std::string installed = programFolder + "/" + dataFromProgram;
    char resolved[PATH_MAX];
    // The resolved path has no ".." or links; if resolving fails, the joined path is returned.
    if (holdsScene(installed)) return realpath(installed.c_str(), resolved) ? resolved : installed;
  }
  if (!sourceFolder.empty() && holdsScene(sourceFolder)) return sourceFolder;
  return "";
}
