// The names of a drop: file:// URIs with escapes, several lines with LF or
// CRLF, plain paths, and lines that name no local file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DroppedFiles.h"

namespace {

TEST(DroppedFiles, UriListsAndPlainPathsGiveTheFileNames) {
  using Names = std::vector<std::string>;
  const struct {
    const char* text;
    Names names;
  } cases[] = {
      {"file:///tmp/a.m", {"/tmp/a.m"}},
      {"file:///tmp/my%20mesh.m\r\nfile:///tmp/100%25.ply\r\n", {"/tmp/my mesh.m", "/tmp/100%.ply"}},
      {"file:///a.m\nfile:///b.sc\n", {"/a.m", "/b.sc"}},
      {"file://localhost/srv/x.stl", {"/srv/x.stl"}},
      {"file:/tmp/short.m", {"/tmp/short.m"}},
      {"/plain/path with space.m\nrelative.m", {"/plain/path with space.m", "relative.m"}},
      {"file:///tmp/%C3%A9t%C3%A9.off", {"/tmp/\xc3\xa9t\xc3\xa9.off"}},
      {"file:///tmp/a%2Eb%zz%4", {"/tmp/a.b%zz%4"}},  // a '%' without two hex digits stays
      {"# a comment\n\nhttp://example.org/a.m\nfile:///kept.m\n", {"/kept.m"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(droppedFileNames(c.text), c.names) << c.text;
  EXPECT_TRUE(droppedFileNames(nullptr).empty());
}

}  // namespace
