/*
 * Runs the import in a separate process, so that a crash, a hang or a lack of memory there becomes
 * an error message here. importLimitsFor derives the limits from the file and the machine,
 * findImportHelper picks the executable, and runImportHelper spawns it, collects its standard
 * output through a pipe and judges the outcome from its exit status. Whenever runImportHelper
 * gives false, out is empty and error holds the reason.
 */
#include "io/ImportHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io/ImportTransfer.h"
#include "utils/Mesh_ReadStop.h"

extern char** environ;

namespace {

// The regular-file test matters because access also grants X_OK for a folder that may be searched.
bool executable(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Monotonic, so that setting the system clock neither shortens nor stretches the time limit.
double secondsNow() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Waits for the helper to end; kills it first when asked.
int reap(pid_t child, bool kill) {
  if (kill) ::kill(child, SIGKILL);
  int status = 0;
  // Collecting the status also keeps a zombie from remaining; a signal that interrupts the wait
  // just starts it again.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string timeoutMessage(int seconds) {
  return "the reader did not finish within " + std::to_string(seconds) + " s";
}

}  // namespace

ImportLimits importLimitsFor(const char* name) {
  ImportLimits limits;
  struct stat info;
  const std::size_t size = stat(name, &info) == 0 ? std::size_t(info.st_size) : 0;
  limits.memoryBytes = importMemoryLimit(name);
  const std::size_t tenMegabytes = std::size_t(10) << 20;
  // Ten seconds plus two for each started 10 MB: a 25 MB file rounds up to 3 units and gets 16 s,
  // an empty one gets 10 s. The cap on the units keeps the result well inside int.
  limits.seconds = 10 + 2 * int(std::min<std::size_t>((size + tenMegabytes - 1) / tenMegabytes, 100000));
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) limits.resultBudget = std::size_t(pages) * std::size_t(pageSize) / 2;
  return limits;
}

std::string findImportHelper(std::string& error) {
  // A helper named in the environment is final: when it cannot be run, the search ends with an
  // error instead of falling back to the usual places.
  if (const char* chosen = std::getenv("MESHVIEW_IMPORT_HELPER"); chosen && *chosen) {
    if (executable(chosen)) return chosen;
    error = std::string("the import helper ") + chosen + " (MESHVIEW_IMPORT_HELPER) cannot be run";
    return "";
  }
  std::vector<char> self(4096);
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) {
    error = "the import helper cannot be found: the program's own location is unknown";
    return "";
  }
  // readlink writes no terminating zero, so the length comes from its result.
  std::string folder(self.data(), std::size_t(n));
  folder = folder.substr(0, folder.rfind('/') + 1);
  const std::string candidates[] = {folder + "meshimport", folder + "../libexec/meshviewer/meshimport"};
  for (const std::string& c : candidates)
    if (executable(c)) return c;
  error = "the import helper cannot be found (looked for " + candidates[0] + " and " + candidates[1] + ")";
  return "";
}

bool runImportHelper(const char* name, const Rgb& meshColor, const ImportLimits& limits,
                     const std::function<void(double)>& waiting, std::string& out, std::string& error) {
  out.clear();
  const std::string helper = findImportHelper(error);
  if (helper.empty()) return false;

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot start the reader: ") + std::strerror(errno);
    return false;
  }
  char colour[96];
  // 17 significant digits bring a double back exactly when the text is read again.
  std::snprintf(colour, sizeof colour, "%.17g,%.17g,%.17g", meshColor.r, meshColor.g, meshColor.b);
  const std::string args[] = {helper, "--caller", std::to_string(getpid()), "--memory",
                              std::to_string(limits.memoryBytes), "--seconds", std::to_string(limits.seconds),
                              "--budget", std::to_string(limits.resultBudget), "--colour", colour, "--", name};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // Standard input from /dev/null, standard output into the pipe, standard
  // error shared; every other descriptor of the caller closed.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // Signals the caller ignores or blocks are not the helper's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Without these flags posix_spawn would disregard the mask and the default set above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  const int started = posix_spawn(&child, helper.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  if (started != 0) {
    ::close(fds[0]);
    error = "cannot start the reader " + helper + ": " + std::strerror(started);
    return false;
  }

  // Reads until the helper closes its end, within the time limit and the
  // bytes the result may take.
  const double start = secondsNow();
  const double deadline = start + limits.seconds;
  const std::size_t most = limits.resultBudget > 0 ? limits.resultBudget : std::size_t(-1);
  std::vector<char> buffer(1 << 16);
  bool timedOut = false, tooLarge = false, stopped = false;
  // End of file arrives only once every write end is closed, which is why the caller has given up
  // its own copy first.
  for (;;) {
    const double now = secondsNow();
    if (now >= deadline) {
      timedOut = true;
      break;
    }
    // A read the program asked to stop (its window was closed) ends the
    // helper at once.
    if (readStop() == ReadStop::requested) {
      stopped = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // Waits at most about 100 ms, so that a stop request and the deadline are noticed soon; the
    // added 1 keeps a remainder such as 0.4 ms from becoming a zero timeout that spins.
    const int ready = poll(&p, 1, int(std::min(100.0, (deadline - now) * 1000) + 1));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) {
      if (waiting) waiting(secondsNow() - start);
      continue;
    }
    const ssize_t n = ::read(fds[0], buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    out.append(buffer.data(), std::size_t(n));
    if (out.size() > most) {
      tooLarge = true;
      break;
    }
  }
  ::close(fds[0]);
  // The read end is closed by now, so a helper still writing fails instead of blocking on a full
  // pipe while reap waits for it.
  const int status = reap(child, timedOut || tooLarge || stopped);
  // The caller's own reasons come before the signal tests: a helper killed by reap ends with
  // SIGKILL and would otherwise be reported as a crash.
  if (stopped) {
    out.clear();
    error = "the read was stopped";
    return false;
  }
  if (tooLarge) {
    out.clear();
    error = "it would take more than " + std::to_string(most >> 20) + " MB";
    return false;
  }
  // The CPU-time limit ends the helper by SIGXCPU.
  if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
    out.clear();
    error = timeoutMessage(limits.seconds);
    return false;
  }
  if (WIFSIGNALED(status)) {
    out.clear();
    error = std::string("the reader crashed on this file (") + strsignal(WTERMSIG(status)) + ")";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    out.clear();
    error = WIFEXITED(status) && WEXITSTATUS(status) == kHelperOutOfMemory ? "the reader ran out of memory on this file"
                                                                           : "the reader failed on this file";
    return false;
  }
  return true;
}
