#pragma once
// The viewer's command line: `meshviewer [FILE ...]`, `meshviewer --help`,
// `meshviewer --version`.

#include <string>
#include <vector>

struct CommandLine {
  enum class Action { run, help, version, usageError };
  Action action = Action::run;
  std::vector<std::string> files;  // in the order given
  std::string badOption;           // the unknown option, for a usage error
};

// Everything after the program name. "--help" (or "-h") asks for the usage,
// "--version" for the version; any other argument that starts with '-' (other than "-" itself) is an
// unknown option, unless it follows "--", which ends the options.
CommandLine parseCommandLine(int argc, char** argv);

// The usage text: the files taken, the mouse and the keys, the environment.
const char* usageText();
