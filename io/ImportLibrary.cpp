/*
 * Loads the import library at run time and derives from it the set of extensions it reads. Both
 * results are function-local statics: the first call does the work, and a failed load is kept too,
 * so it is not tried again.
 */
#include "io/ImportLibrary.h"

#include <dlfcn.h>

#include "io/MeshFileNames.h"

const ImportLibrary& importLibrary() {
  static const ImportLibrary library = [] {
    ImportLibrary l;
    // RTLD_NOW resolves undefined functions here, so a missing one fails the load instead of a
    // later call.
    void* handle = dlopen(MESHVIEW_ASSIMP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      l.error = std::string("the import library (" MESHVIEW_ASSIMP_LIBRARY ") could not be loaded: ") +
                (why ? why : "no reason given");
      return l;
    }
    l.importFile = reinterpret_cast<decltype(&aiImportFile)>(dlsym(handle, "aiImportFile"));
    l.releaseImport = reinterpret_cast<decltype(&aiReleaseImport)>(dlsym(handle, "aiReleaseImport"));
    l.errorString = reinterpret_cast<decltype(&aiGetErrorString)>(dlsym(handle, "aiGetErrorString"));
    l.extensionList = reinterpret_cast<decltype(&aiGetExtensionList)>(dlsym(handle, "aiGetExtensionList"));
    // dlsym gives null for a missing name, which loaded() catches.
    if (!l.loaded()) l.error = "the import library " MESHVIEW_ASSIMP_LIBRARY " lacks its C interface";
    return l;  // the library stays loaded until the process ends
  }();
  return library;
}

const std::unordered_set<std::string>& knownExtensions() {
  static const std::unordered_set<std::string> known = [] {
    std::unordered_set<std::string> extensions;
    const ImportLibrary& library = importLibrary();
    if (!library.loaded()) return extensions;
    aiString names;  // "*.3ds;*.dae;..."
    library.extensionList(&names);
    const std::string list(names.C_Str());
    std::size_t start = 0;
    while (start < list.size()) {
      std::size_t end = list.find(';', start);
      // In "*.3ds;*.dae" the last item has no semicolon: end becomes 11, then start 12 ends the
      // loop.
      if (end == std::string::npos) end = list.size();
      const std::string item = list.substr(start, end - start);
      if (item.compare(0, 2, "*.") == 0) extensions.insert(lowerExtension(item.c_str()));
      start = end + 1;
    }
    return extensions;
  }();
  return known;
}
