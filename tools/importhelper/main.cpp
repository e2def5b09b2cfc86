// meshimport: reads one file of an exchange format through the import library
// and writes the joined vertices and faces to standard output, for the
// program that started it (io/ImportHelper). It limits its own address space
// and CPU time, ends with its caller and refuses a mesh beyond the caller's
// budget.
//
//   meshimport --caller PID --memory BYTES --seconds N --budget BYTES
//              --colour R,G,B -- FILE

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "io/ChildProcess.h"
#include "io/ImportHelper.h"
#include "io/ImportReading.h"
#include "io/ImportTransfer.h"

namespace {

void limit(int resource, rlim_t soft, rlim_t hard) {
  struct rlimit l;
  l.rlim_cur = soft;
  l.rlim_max = hard;
  setrlimit(resource, &l);
}

// What the caller's half-edge mesh takes for g, about: a vertex with its
// attributes and table entries, and per corner a half-edge and its share of
// the face.
std::size_t callerBytes(const ImportedGeometry& g) {
  const std::size_t vertices = g.vertices.size() / 6;
  const std::size_t corners = g.faces.size() - std::min(g.faces.size(), g.faceCount);
  return vertices * 256 + corners * 160 + g.faceCount * 96;
}

struct Options {
  long caller = 0;
  unsigned long long memory = 0, budget = 0;
  long seconds = 0;
  Rgb colour{0.5, 0.51, 0.52};
  const char* file = nullptr;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--" && i + 2 == argc) {
      o.file = argv[i + 1];
      return o.caller > 0 && o.seconds > 0;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--caller")
      o.caller = std::strtol(v, nullptr, 10);
    else if (a == "--memory")
      o.memory = std::strtoull(v, nullptr, 10);
    else if (a == "--seconds")
      o.seconds = std::strtol(v, nullptr, 10);
    else if (a == "--budget")
      o.budget = std::strtoull(v, nullptr, 10);
    else if (a == "--colour")
      std::sscanf(v, "%lf,%lf,%lf", &o.colour.r, &o.colour.g, &o.colour.b);
    else
      return false;
  }
  return false;
}

}  // namespace

// The library leaks the mesh it was building when some of its readers give
// up inside a body; nothing outside it can free that.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: meshimport --caller PID --memory BYTES --seconds N --budget BYTES "
                         "--colour R,G,B -- FILE\n");
    return kHelperUsage;
  }
  // Ends with the caller; a caller gone before this line is seen by the
  // parent having changed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != pid_t(o.caller)) _exit(kHelperCallerGone);
  // A crash ends the helper by its signal, which the caller reports.
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) signal(sig, SIG_DFL);
  if (o.memory > 0 && !kAddressSanitized) limit(RLIMIT_AS, rlim_t(o.memory), rlim_t(o.memory));
  limit(RLIMIT_CPU, rlim_t(o.seconds), rlim_t(o.seconds + 1));

  std::string out;
  try {
    ImportedGeometry g = readWithImportLibrary(o.file, o.colour);
    if (g.read && o.budget > 0 && callerBytes(g) > o.budget) {
      char gigabytes[32];
      std::snprintf(gigabytes, sizeof gigabytes, "%.1f", double(callerBytes(g)) / double(1 << 30));
      ImportedGeometry refused;
      refused.error = std::string("it would take ") + gigabytes + " GB";
      g = refused;
    }
    if (!g.read && g.error.find("bad_alloc") != std::string::npos) _exit(kHelperOutOfMemory);
    out = serializeGeometry(g);
  } catch (const std::bad_alloc&) {
    _exit(kHelperOutOfMemory);
  }
  _exit(writeAll(1, out.data(), out.size()) ? 0 : kHelperWriteFailed);
}
