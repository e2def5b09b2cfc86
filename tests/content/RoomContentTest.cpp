// The generator reproduces the committed sample content byte for byte, and
// the folder holds nothing it does not write.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/content/RoomContent.h"

namespace {

const std::string kMeshes = std::string(MESHVIEW_SOURCE_DIR) + "/meshes/";

// Returns the whole file, or an empty string when it cannot be opened.
std::string readBytes(const std::string& path) {
  std::ifstream is(path, std::ios::binary);
  std::ostringstream os;
  os << is.rdbuf();
  return os.str();
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list. The test on the first character drops "."
  // and ".." along with hidden files.
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
  }
  // readdir promises no order, so the names are sorted to match the sorted list they are compared
  // with.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RoomContent, GeneratorReproducesTheCommittedFiles) {
  // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/roomcontentXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_TRUE(writeRoomContent(folder));
  for (const std::string& name : roomContentFiles()) {
    std::string fresh = readBytes(folder + "/" + name), committed = readBytes(kMeshes + name);
    // Two missing files would both read as empty and compare equal, so an empty result is a
    // failure of its own.
    EXPECT_FALSE(fresh.empty()) << name;
    // Not EXPECT_EQ: the texture file is binary and large.
    EXPECT_TRUE(fresh == committed) << name << " differs from the generator's output (" << fresh.size()
                                    << " bytes against " << committed.size() << ")";
  }
  std::system(("rm -rf " + folder).c_str());
}

TEST(RoomContent, FolderHoldsOnlyGeneratedFilesAndItsReadme) {
  std::vector<std::string> expected = roomContentFiles();
  expected.push_back("README.md");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesIn(kMeshes), expected);
}

TEST(RoomContent, UnwritableFolderIsReported) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(writeRoomContent("/nonexistent/folder"));
  // The message has to name the file that could not be written, not just the folder.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/folder/room.sc"), std::string::npos);
}

}  // namespace
