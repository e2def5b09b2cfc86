#pragma once
// Runs one disabled test of this executable in a child process with a chosen
// environment and captures its standard error, for behaviour that happens at
// start-up (reading DEBUG) or at exit (pool lines, warning summary).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct ChildResult {
  bool exited = false;    // ended normally
  int exitCode = -1;
  bool aborted = false;   // ended by SIGABRT
  std::string err;        // standard error
};

inline std::string readWholeFile(const char* path) {
  std::string s;
  if (FILE* f = std::fopen(path, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

// testName is "Suite.DISABLED_Name". Variables with an empty value are unset.
inline ChildResult runChildTest(const std::string& testName,
                                const std::vector<std::pair<std::string, std::string>>& env) {
  ChildResult result;
  char errPath[] = "/tmp/meshchildXXXXXX";
  int errFd = mkstemp(errPath);
  if (errFd < 0) return result;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    for (const char* v : {"DEBUG", "ASSERTABORT", "ASSERTXABORT", "ASSERTWABORT"}) unsetenv(v);
    for (const auto& kv : env) {
      if (kv.second.empty())
        unsetenv(kv.first.c_str());
      else
        setenv(kv.first.c_str(), kv.second.c_str(), 1);
    }
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(errFd, 2);
    std::string filter = "--gtest_filter=" + testName;
    execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), "--gtest_also_run_disabled_tests",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errFd);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    result.exited = WIFEXITED(status);
    if (result.exited) result.exitCode = WEXITSTATUS(status);
    result.aborted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
  }
  result.err = readWholeFile(errPath);
  unlink(errPath);
  return result;
}
