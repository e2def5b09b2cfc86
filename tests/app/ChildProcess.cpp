/*
 * Spawns a program with its standard error redirected into a pipe, then watches it without
 * blocking. If the pipe or the spawn fails, pid_ stays -1 and the object counts as not started.
 * running() polls the child and sets ended_ once it is reaped; the exit queries and the destructor
 * rely on that flag, so a caller must wait or poll before asking for the exit code. Output gathers
 * in stderrText_ over repeated reads.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           bool unsetDisplay) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    if (!(unsetDisplay && std::strncmp(*e, "DISPLAY=", 8) == 0)) envp.push_back(*e);
  envp.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
    pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, reading could never reach end of file.
  close(fds[1]);
  stderrFd_ = fds[0];
  // Non-blocking, so draining the pipe while waiting never stalls the test.
  fcntl(stderrFd_, F_SETFL, fcntl(stderrFd_, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  if (started() && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (stderrFd_ >= 0) close(stderrFd_);
}

bool ChildProcess::running() {
  if (!started() || ended_) return false;
  // Once reaped, the process number may be reused, so ended_ prevents a later wait or kill on it.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

bool ChildProcess::waitForExit(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (running()) {
    standardError();  // keep the pipe from filling up
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ended_;
}

bool ChildProcess::exitedNormally() const { return ended_ && WIFEXITED(status_); }

// -1 covers a child ended by a signal as well as one not yet seen to end.
int ChildProcess::exitCode() const { return exitedNormally() ? WEXITSTATUS(status_) : -1; }

const std::string& ChildProcess::standardError() {
  char buffer[4096];
  ssize_t n;
  // Stops at end of file (0) and on an empty pipe (-1) alike.
  while (stderrFd_ >= 0 && (n = read(stderrFd_, buffer, sizeof buffer)) > 0)
    stderrText_.append(buffer, static_cast<size_t>(n));
  return stderrText_;
}
