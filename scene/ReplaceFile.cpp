#include "scene/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

  std::string pattern = std::string(name) + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  fchmod(fd, newFileMode());
  bool ok = writeAll(fd, text.str());
  ok = ::close(fd) == 0 && ok;  // a full disk may show only at close
  if (ok) ok = std::rename(temp.data(), name) == 0;
  if (!ok) std::remove(temp.data());
  return ok;
}
