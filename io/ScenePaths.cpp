/*
 * Turns the mesh names of a scene into paths to open, and paths back into names a scene can hold.
 * resolveSceneMeshName probes the disk for candidates in a fixed order and takes the first that
 * exists. sceneRelativeName goes the other way by comparing two absolute paths as lists of folder
 * names, and quotedSceneName protects a name that white space would split. Nothing is kept between
 * calls, but the first two depend on the disk and the working folder.
 */
#include "io/ScenePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

bool exists(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0;
}

std::string folderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// The root already ends in a slash, so "/" and "m.stl" give "/m.stl" and not "//m.stl".
std::string besideFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The parts of an absolute name with "." and ".." taken out by their text.
std::vector<std::string> components(const std::string& absolute) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      // A ".." at the root is dropped, as the root is its own parent: "/../a/./b//c" gives a, b,
      // c.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

// Empty when realpath fails, as it does for a name that does not exist; the callers then fall
// back.
std::string physical(const std::string& name) {
  char buffer[PATH_MAX];
  if (realpath(name.c_str(), buffer)) return buffer;
  return "";
}

// The folders of name as they lie on the disk: links followed where the file
// or its folder exists, so that a "../" written from them leads where it
// should; by the text of the name otherwise.
std::vector<std::string> absoluteComponents(const std::string& name) {
  std::string absolute = physical(name);
  // A file that does not exist yet has no physical path, so its folder is resolved and the last
  // part put back. For the root this gives "//name", whose empty part components drops.
  if (absolute.empty()) {
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string folder = physical(folderOf(name));
    if (!folder.empty()) {
      absolute = folder + "/" + base;
    } else if (!name.empty() && name[0] == '/') {
      absolute = name;
    } else {
      const std::string cwd = physical(".");
      absolute = cwd + "/" + name;
    }
  }
  return components(absolute);
}

}  // namespace

std::string resolveSceneMeshName(const std::string& sceneName, const std::string& meshName) {
  if (!meshName.empty() && meshName[0] == '/') return meshName;
  const std::string beside = besideFolder(folderOf(sceneName), meshName);
  if (exists(beside)) return beside;
  const std::string realScene = physical(sceneName);
  if (!realScene.empty()) {
    const std::string besideReal = besideFolder(folderOf(realScene), meshName);
    if (exists(besideReal)) return besideReal;
  }
  const std::string inWorkingFolder = "./" + meshName;
  if (exists(inWorkingFolder)) return inWorkingFolder;
  return beside;
}

std::string sceneRelativeName(const std::string& sceneName, const std::string& meshPath) {
  const std::vector<std::string> folder = absoluteComponents(folderOf(sceneName));
  const std::vector<std::string> mesh = absoluteComponents(meshPath);
  // The mesh's last part is its file name, so common + 1 keeps it from being matched as a folder.
  // For the folder /a/b and the mesh /a/c/m.stl, common is 1: one "../" leaves b, and the name is
  // "../c/m.stl".
  size_t common = 0;
  while (common < folder.size() && common + 1 < mesh.size() && folder[common] == mesh[common]) ++common;
  std::string name;
  if (common == 0) {
    for (const std::string& part : mesh) name += "/" + part;
    return name;
  }
  for (size_t i = common; i < folder.size(); ++i) name += "../";
  for (size_t i = common; i < mesh.size(); ++i) name += (i > common ? "/" : "") + mesh[i];
  return name;
}

std::string quotedSceneName(const std::string& name) {
  bool plain = !name.empty() && name[0] != '"';
  // The cast matters for bytes above 127, which are negative where char is signed and not valid
  // for isspace.
  for (char c : name) plain = plain && !std::isspace(static_cast<unsigned char>(c));
  if (plain) return name;
  std::string quoted = "\"";
  for (char c : name) {
    // Backslashes are doubled only inside quotes: a\b is returned above unchanged.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}
