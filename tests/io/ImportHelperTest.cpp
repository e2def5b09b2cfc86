// The import helper process: found by the environment or beside the program,
// its results handed back, its failures, its time limit and the bound on what
// it hands back told in words, and its end with its caller.

#include "io/ImportHelper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "io/TriangleDae.h"
#include "io/ImportTransfer.h"
#include "utils/Mesh_ReadStop.h"

namespace {

// Points MESHVIEW_IMPORT_HELPER elsewhere for one test.
class HelperOverride {
 public:
  explicit HelperOverride(const std::string& path) {
    // Copied into a string before setenv runs, because setenv may overwrite or move the storage
    // that getenv points to.
    if (const char* old = std::getenv("MESHVIEW_IMPORT_HELPER")) old_ = old;
    setenv("MESHVIEW_IMPORT_HELPER", path.c_str(), 1);
  }
  // Runs when the scope ends, a failed ASSERT included, so in a loop over cases one path is undone
  // before the next is set.
  ~HelperOverride() { setenv("MESHVIEW_IMPORT_HELPER", old_.c_str(), 1); }

 private:
  std::string old_;
};

class ImportHelper : public TempFolder {
 protected:
  // A stand-in helper: a shell script doing what body says.
  std::string fakeHelper(const std::string& body) {
    // The number gives each script a path of its own: a table of cases writes several before the
    // first one runs.
    const std::string path = dir + "/fake-helper-" + std::to_string(++fakes_);
    // The unnamed stream closes at the end of this statement. A script still open for writing
    // could not be run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
  }

 private:
  int fakes_ = 0;
};

TEST_F(ImportHelper, TheHelperOfTheBuildReadsAFile) {
  std::string error;
  ASSERT_FALSE(findImportHelper(error).empty()) << error;
  writeFile("tri.dae", kTriangleDae);
  std::string bytes;
  ASSERT_TRUE(runImportHelper("tri.dae", Rgb(0.5, 0.5, 0.5), importLimitsFor("tri.dae"), nullptr, bytes, error))
      << error;
  ImportedGeometry g;
  ASSERT_TRUE(deserializeGeometry(bytes, g));
  EXPECT_TRUE(g.read) << g.error;
  // Three corners at six numbers each.
  EXPECT_EQ(g.vertices.size(), 18u);
  EXPECT_EQ(g.faceCount, 1u);
}

TEST_F(ImportHelper, FailuresOfTheHelperAreToldInWords) {
  // The script's $$ is its own process id, so it dies by a signal instead of exiting. Exit status
  // 3 is told as running out of memory, while 7 gets the general message. The last row sends
  // 1000000 bytes against a budget of 1000.
  struct Case {
    const char* what;
    std::string helper;
    std::size_t budget;
    const char* reason;
  } cases[] = {
      {"missing", dir + "/no-such-helper", 0, "cannot be run"},
      {"a crash", fakeHelper("kill -SEGV $$"), 0, "the reader crashed on this file (Segmentation fault)"},
      {"an error status", fakeHelper("exit 7"), 0, "the reader failed on this file"},
      {"out of memory", fakeHelper("exit 3"), 0, "the reader ran out of memory on this file"},
      {"too much back", fakeHelper("head -c 1000000 /dev/zero"), 1000, "it would take more than"},
  };
  writeFile("tri.dae", kTriangleDae);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HelperOverride use(c.helper);
    ImportLimits limits;
    limits.resultBudget = c.budget;
    // Filled beforehand so that the check below shows a failed run empties it.
    std::string bytes = "stale", error;
    EXPECT_FALSE(runImportHelper("tri.dae", Rgb(), limits, nullptr, bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << "said: " << error;
    EXPECT_TRUE(bytes.empty());
  }
}

TEST_F(ImportHelper, AHelperThatDoesNotFinishIsKilledAtItsTimeLimitWhileTheCallerIsTold) {
  // The library waits for ever to open a FIFO that no one writes.
  ASSERT_EQ(mkfifo("hang.dae", 0600), 0);
  ImportLimits limits = importLimitsFor("hang.dae");
  limits.seconds = 1;
  int waits = 0;
  double last = 0;
  std::string bytes, error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(runImportHelper("hang.dae", Rgb(), limits, [&](double f) {
    // The value told may stay the same from one call to the next but must not fall.
    EXPECT_GE(f, last);
    last = f;
    ++waits;
  }, bytes, error));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(error, "the reader did not finish within 1 s");
  EXPECT_LT(took, 3.0);
  EXPECT_GE(waits, 5);  // told about ten times a second
  EXPECT_GE(last, 0.9);  // the seconds gone
}

TEST_F(ImportHelper, AReadAskedToStopEndsTheHelperAtOnce) {
  // As the viewer does when its window is closed during a long import.
  HelperOverride use(fakeHelper("exec sleep 30"));
  writeFile("tri.dae", kTriangleDae);
  GuardedRead guard;
  std::string bytes, error;
  const auto start = std::chrono::steady_clock::now();
  // The stop is asked for from the progress callback, while the call is still waiting for the
  // helper.
  EXPECT_FALSE(runImportHelper("tri.dae", Rgb(), importLimitsFor("tri.dae"), [](double) { requestReadStop(); },
                               bytes, error));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(error, "the read was stopped");
  EXPECT_LT(took, 2.0);
}

// The state letter of a process, or 0 when it is gone.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // The program name stands in parentheses and may hold spaces or parentheses itself, so the last
  // one is searched for: in "12 (a) b) S 1" the state S is two characters after it.
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 0;
  return line[line.rfind(')') + 2];
}

// The children of pid, from /proc.
pid_t childOf(pid_t parent) {
  // The helper starts some time after the fork, so the list is read anew up to 100 times, 20 ms
  // apart, about two seconds in all.
  for (int tries = 0; tries < 100; ++tries) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    if (children >> child) return child;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

TEST_F(ImportHelper, TheHelperEndsWithItsCaller) {
  ASSERT_EQ(mkfifo("hang.dae", 0600), 0);
  // A forked copy plays the caller, so that it can be killed while the test itself goes on.
  const pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    std::string bytes, error;
    runImportHelper("hang.dae", Rgb(), importLimitsFor("hang.dae"), nullptr, bytes, error);
    // Leaves without returning into the test framework, which would otherwise go on running tests
    // in the copy.
    _exit(0);
  }
  const pid_t helper = childOf(caller);
  // A 0 here must stop the test: processState(0) finds no such process and would pass for a helper
  // that has ended.
  ASSERT_GT(helper, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // past its start-up
  // SIGKILL cannot be caught, so the caller gets no chance to end the helper itself.
  kill(caller, SIGKILL);
  int status = 0;
  waitpid(caller, &status, 0);
  char state = 'R';
  // The helper is a grandchild, which waitpid cannot wait for, so its state is polled for up to
  // about two seconds. Z counts as ended, since only its new parent can clear it away.
  for (int tries = 0; tries < 100 && state && state != 'Z'; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state = processState(helper);
  }
  EXPECT_TRUE(state == 0 || state == 'Z') << "the helper lives on in state " << state;
  if (state && state != 'Z') kill(helper, SIGKILL);
}

TEST(ImportLimits, GrowWithTheFileAndBoundTheResultByTheMachine) {
  // A missing file counts as empty, which leaves the fixed part of each limit.
  const ImportLimits none = importLimitsFor("/no/such/file.ply");
  EXPECT_EQ(none.seconds, 10);
  EXPECT_EQ(none.memoryBytes, std::size_t(2) << 30);
  // The budget varies with the machine, so it is only checked to be above zero and the same when
  // asked again.
  EXPECT_GT(none.resultBudget, std::size_t(0));
  EXPECT_EQ(importLimitsFor("/no/such/file.ply").resultBudget, none.resultBudget);
}

}  // namespace
