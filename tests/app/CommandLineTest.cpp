// The viewer's command line: files in order, --help, unknown options, "--",
// and what the usage text tells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

CommandLine parse(std::vector<std::string> args) {
  // The parser gets an argv as main does, whose first entry is the program's name, so the test's
  // own arguments start at index 1.
  args.insert(args.begin(), "meshviewer");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so they are taken after the insert, which moves
  // the strings. They hold until parse returns.
  for (std::string& a : args) argv.push_back(&a[0]);
  return parseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLine, FilesOptionsAndTheEndOfOptions) {
  using A = CommandLine::Action;
  const struct {
    std::vector<std::string> args;
    A action;
    std::vector<std::string> files;
    std::string badOption;
  } cases[] = {
      {{}, A::run, {}, ""},
      {{"a.m", "room.sc", "b.ply"}, A::run, {"a.m", "room.sc", "b.ply"}, ""},
      {{"-"}, A::run, {"-"}, ""},  // a plain name
      {{"--help"}, A::help, {}, ""},
      {{"a.m", "-h"}, A::help, {}, ""},
      {{"--version", "a.m"}, A::version, {}, ""},
      {{"--", "--version"}, A::run, {"--version"}, ""},
      {{"-geometry", "10x10"}, A::usageError, {}, "-geometry"},
      {{"a.m", "--zoom"}, A::usageError, {}, "--zoom"},
      {{"--", "-odd.m", "--help"}, A::run, {"-odd.m", "--help"}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    // The file list is compared for a run alone; for help, version or an error the test leaves it
    // open, as with "a.m" before "-h".
    if (c.action == A::run) {
      EXPECT_EQ(line.files, c.files) << shown;
    }
    EXPECT_EQ(line.badOption, c.badOption) << shown;
  }
}

TEST(CommandLine, TheUsageNamesTheFilesTheKeysAndTheEnvironment) {
  const std::string usage = usageText();
  // Searching backwards from position 0 can match at the very start only, so the usage must begin
  // with this line.
  EXPECT_EQ(usage.rfind("usage: meshviewer [FILE ...]\n", 0), 0u);
  for (const char* word : {".sc", "PLY", "STL", "wheel", "h i j k l m", "x y z", "DEBUG", "ASSERTABORT",
                           "ASSERTXABORT", "ASSERTWABORT"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
}

}  // namespace
