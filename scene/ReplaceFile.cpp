#include "scene/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The permissions a newly created file gets under the current umask.
mode_t newFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= size_t(n);
  }
  return true;
}

}  // namespace

bool replaceFileWith(const char* name, const std::function<void(std::ostream&)>& write) {
  std::ostringstream text;
  write(text);
  if (!text) return false;

  // An existing file is replaced where it really is (a link stays a link and
  // its target gets the text) and keeps its permissions, as writing it in
  // place would.
  std::string target = name;
  mode_t mode = newFileMode();
  if (char* real = realpath(name, nullptr)) {
    target = real;
    std::free(real);
    struct stat info;
    if (stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  }

  std::string pattern = target + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  fchmod(fd, mode);
  bool ok = writeAll(fd, text.str());
  ok = ::close(fd) == 0 && ok;  // a full disk may show only at close
  if (ok) ok = std::rename(temp.data(), target.c_str()) == 0;
  if (!ok) std::remove(temp.data());
  return ok;
}
