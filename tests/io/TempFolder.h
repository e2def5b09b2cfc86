#pragma once
// A file test's working folder: a fresh temporary folder made the current one,
// with helpers that write and read small files in it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/filetestXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldDir.c_str()), 0);
    std::system(("rm -rf " + dir).c_str());
  }

  static void writeFile(const std::string& name, const std::string& text) {
    std::ofstream os(name, std::ios::binary);
    os << text;
  }
  static std::string readFile(const std::string& name) {
    std::ifstream is(name, std::ios::binary);
    std::ostringstream os;
    os << is.rdbuf();
    return os.str();
  }

  std::string dir, oldDir;
};
