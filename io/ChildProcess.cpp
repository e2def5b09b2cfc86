/*
 * Repeats write until all n bytes are out, since one call may take fewer.
 */
#include "io/ChildProcess.h"

#include <unistd.h>

#include <cerrno>

bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= std::size_t(w);
  }
  return true;
}
