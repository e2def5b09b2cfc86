/*
 * Gives input bytes to readers as a stream or as a file. The scratch folder comes into being on
 * the first call that needs it, and failures to create, write or enter it abort the process.
 */
#include "fuzz/FuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

std::istringstream inputStream(const uint8_t* data, size_t size) {
  return std::istringstream(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
}

namespace {

std::string makeScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/meshview-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so the string itself becomes the folder's name.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

void removeScratchFolder() {
  std::error_code ignored;
  // The error_code form reports failures without throwing, since an exception leaving an exit
  // handler would end the process.
  std::filesystem::remove_all(scratchFolder(), ignored);
}

}  // namespace

const std::string& scratchFolder() {
  static const std::string folder = makeScratchFolder();
  // Registered after the string exists, so it runs while the string still does.
  static const bool removalRegistered = std::atexit(removeScratchFolder) == 0;
  (void)removalRegistered;
  return folder;
}

std::string writeScratchFile(const char* name, const uint8_t* data, size_t size) {
  const std::string path = scratchFolder() + "/" + name;
  // Truncation keeps the tail of a longer earlier input out of this one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

std::string writeScratchFile(const char* name, const std::string& text) {
  // The size is passed along, so NUL bytes inside the text are written too.
  return writeScratchFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void enterScratchFolder() {
  if (chdir(scratchFolder().c_str()) != 0) {
    std::perror("chdir");
    std::abort();
  }
}
