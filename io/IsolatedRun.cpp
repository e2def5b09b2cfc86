/*
 * Runs a function in a forked child and brings its output back through a pipe. The child resets
 * its signal handlers, limits its memory, fills a string and writes it to the pipe only once it is
 * complete. The parent reads to the end of the pipe, then collects the exit status and turns it
 * into the result and the error text.
 */
#include "io/IsolatedRun.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <cstring>
#include <new>

#include "io/ChildProcess.h"

namespace {

// Exit statuses of the child besides 0.
constexpr int kOutOfMemory = 3;
constexpr int kWriteFailed = 4;

[[noreturn]] void runChild(int fd, const std::function<void(std::string&)>& produce, std::size_t memoryLimit) {
  // A crash ends the child by its signal, also where a sanitizer or the
  // caller installed handlers of its own.
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) signal(sig, SIG_DFL);
  if (memoryLimit > 0 && !kAddressSanitized) {
    struct rlimit limit;
    // Lowering the hard limit too keeps an unprivileged child from raising it again.
    limit.rlim_cur = limit.rlim_max = rlim_t(memoryLimit);
    setrlimit(RLIMIT_AS, &limit);
  }
  std::string out;
  try {
    produce(out);
  } catch (const std::bad_alloc&) {
    _exit(kOutOfMemory);
  }
  _exit(writeAll(fd, out.data(), out.size()) ? 0 : kWriteFailed);
}

}  // namespace

bool runIsolated(const std::function<void(std::string& out)>& produce, std::size_t memoryLimit,
                 std::string& out, std::string& error) {
  out.clear();
  int fds[2];
  if (pipe(fds) != 0) {
    error = std::string("cannot start the reader: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    error = std::string("cannot start the reader: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    // This does not return, so the child never reaches the parent's code below.
    runChild(fds[1], produce, memoryLimit);
  }
  ::close(fds[1]);
  char buffer[1 << 16];
  // Reading comes before waitpid: a child with more output than the pipe holds would block in its
  // write and never exit. The end of the pipe shows only because the parent closed its own write
  // end.
  for (;;) {
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, std::size_t(n));
  }
  ::close(fds[0]);
  int status = 0;
  // A signal can interrupt the wait, which is then repeated so that status gets filled.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    error = std::string("the reader crashed on this file (") + strsignal(sig) + ")";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory ? "the reader ran out of memory on this file"
                                                                     : "the reader failed on this file";
    return false;
  }
  return true;
}
