#pragma once
// A program started as a child process for a test: its exit status, what it
// wrote to standard error, and a bounded wait. A child still running when the
// object goes away is killed and reaped, so a failing test leaves nothing behind.

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts `program` with `args`. With `unsetDisplay` the child's environment
  // lacks DISPLAY; standard error is captured, standard output inherited.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               bool unsetDisplay = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Waits up to `seconds` for the child to end; true if it did.
  bool waitForExit(double seconds);
  bool running();
  // Valid after waitForExit returned true.
  bool exitedNormally() const;
  int exitCode() const;
  // Everything the child wrote to standard error (read once it has ended).
  const std::string& standardError();

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  int stderrFd_ = -1;
  std::string stderrText_;
};
