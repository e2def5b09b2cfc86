#pragma once
// Captures what this process writes to standard error between construction
// and text(), by pointing file descriptor 2 at a temporary file.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mesh/ChildProcess.h"

class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    fd_ = mkstemp(path_);
    dup2(fd_, 2);
    errno = 0;  // a stale errno would add a "possible error" line to fatal reports
  }
  ~StderrCapture() { restore(); }
  // Stops capturing and returns everything written.
  std::string text() {
    restore();
    return text_;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    close(fd_);
    saved_ = -1;
    text_ = readWholeFile(path_);
    unlink(path_);
  }
  char path_[32] = "/tmp/meshstderrXXXXXX";
  int saved_ = -1;
  int fd_ = -1;
  std::string text_;
};
