/*
 * Reports assertions and messages on stderr, with helpers for environment switches and C strings.
 * Assertion reports consult those switches to choose between aborting and returning to the caller,
 * while the formatting functions cut their text to a fixed buffer size.
 */
#include "utils/Mesh_Hh.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "utils/mesh/MeshWarnings.h"

int getenvInt(const char* name) {
  const char* s = std::getenv(name);
  if (!s) return 0;
  // strchr also matches the terminator, so the s[0] test lets an empty value through to yield 1;
  // "07" gives 0, "yes" and "-5" give 1.
  if (std::strchr("0nNfF", s[0]) && s[0]) return 0;
  long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  return v < 1 ? 1 : int(v);
}

static const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

static long fatalAssertions = 0;

long fatalAssertionCount() { return fatalAssertions; }

int reportAssertion(int kind, const char* text, const char* file, int line) {
  if (!text) text = "?";
  if (kind < 0) ++fatalAssertions;
  const char* heading = "Fatal assertion error";
  if (kind >= 0) {
    heading = "assertion warning";
    // Every warning is counted, but only kind 1 is silenced by an earlier count, returning before
    // any abort check.
    if (countWarning(text) > 0 && kind == 1) return 0;
  }
  std::fprintf(stderr, "%s: %s in line %d of file %s\n", heading, text, line, baseName(file ? file : "?"));
  std::fflush(stderr);
  if (getenvInt("ASSERTABORT")) std::abort();
  if (kind < 0) {
    if (getenvInt("ASSERTXABORT")) std::abort();
    if (errno) std::perror("possible error");
    return 1;
  }
  if (getenvInt("ASSERTWABORT")) std::abort();
  return 1;
}

static const int kFormatBuffers = 10;
static const int kFormatSize = 512;
static char formatRing[kFormatBuffers][kFormatSize];
static int formatIndex = 0;

const char* formatString(const char* format, ...) {
  // A returned pointer holds its text until the tenth later call reuses the slot.
  formatIndex = (formatIndex + 1) % kFormatBuffers;
  char* buf = formatRing[formatIndex];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, kFormatSize, format, ap);
  va_end(ap);
  return buf;
}

void writeToError(const char* format, ...) {
  char buf[kFormatSize];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof(buf), format, ap);
  va_end(ap);
  std::fputs(buf, stderr);
}

void writeNote(const char* format, ...) {
  static bool decided = false;
  static bool alsoToOutput = false;
  if (!decided) {
    decided = true;
    // True when exactly one stream is a terminal: with stdout redirected to a file, notes reach
    // both.
    alsoToOutput = (isatty(1) != 0) != (isatty(2) != 0);
  }
  char buf[kFormatSize];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof(buf), format, ap);
  va_end(ap);
  if (alsoToOutput) {
    std::fprintf(stdout, "# %s", buf);
    std::fflush(stdout);
  }
  std::fputs(buf, stderr);
}

// The caller owns the copy and must release it with delete[].
char* newString(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* s = new char[n];
  std::memcpy(s, text, n);
  return s;
}
