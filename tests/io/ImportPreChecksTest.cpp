// The checks before a file goes to the import library, called in this
// process: the extension picks the check, in any case; files of other
// formats and missing files pass.

#include "io/ImportPreChecks.h"

#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"

namespace {

class ImportPreChecks : public TempFolder {};

TEST_F(ImportPreChecks, TheExtensionPicksTheCheck) {
  using namespace std::string_literals;
  const std::string utf32 = "\0\0\xfe\xff"s + "solid a\nendsolid a\n";
  const std::string utf16 = "\xfe\xffOFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
  const std::string hugePly = "ply\nformat ascii 1.0\nelement vertex 4000000\nproperty float x\nend_header\n1\n";
  struct Case {
    const char* name;
    std::string text;
    bool importable;
  } cases[] = {
      {"wide.stl", utf32, false},    {"wide.STL", utf32, false},    {"wide.off", utf32, false},
      {"wide.dae", utf32, true},     {"swapped.off", utf16, false}, {"swapped.stl", utf16, true},
      {"huge.ply", hugePly, false},  {"huge.Ply", hugePly, false},  {"huge.glb", hugePly, true},
  };
  for (const Case& c : cases) {
    writeFile(c.name, c.text);
    std::string error;
    EXPECT_EQ(checkImportable(c.name, error), c.importable) << c.name;
    EXPECT_EQ(error.empty(), c.importable) << c.name << ": " << error;
  }
  for (const char* missing : {"missing.ply", "missing.off", "missing.stl"}) {
    std::string error;
    EXPECT_TRUE(checkImportable(missing, error)) << missing;
  }
}

}  // namespace
