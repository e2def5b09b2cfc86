// The bytes the import helper hands back: read back field for
// field, refused when cut short or not whole vertices, and the helper's
// address-space limit by the file's size.

#include "io/ImportTransfer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "TempFolder.h"

namespace {

ImportedGeometry twoVertexGeometry() {
  ImportedGeometry g;
  g.read = true;
  g.anyColour = true;
  g.error = "a note";
  // Six numbers to a vertex, so these twelve make two.
  g.vertices = {0, 0, 0, 1, 0, 0, 1, 2, 3, 0, 1, 0};
  // One face, in step with the faceCount set below.
  g.faces = {3, 0, 1, -1};
  g.faceCount = 1;
  g.unreadFaces = 2;
  return g;
}

TEST(ImportTransfer, WhatIsSerializedIsReadBackWhole) {
  const ImportedGeometry sent = twoVertexGeometry();
  ImportedGeometry got;
  ASSERT_TRUE(deserializeGeometry(serializeGeometry(sent), got));
  EXPECT_EQ(got.read, sent.read);
  EXPECT_EQ(got.anyColour, sent.anyColour);
  EXPECT_EQ(got.error, sent.error);
  EXPECT_EQ(got.vertices, sent.vertices);
  EXPECT_EQ(got.faces, sent.faces);
  EXPECT_EQ(got.faceCount, sent.faceCount);
  EXPECT_EQ(got.unreadFaces, sent.unreadFaces);
}

TEST(ImportTransfer, BytesCutShortOrWithoutWholeVerticesAreRefused) {
  const std::string bytes = serializeGeometry(twoVertexGeometry());
  // Tries each shorter length from nothing up to one byte less than the whole. The full length is
  // left out because it is accepted, as the test above shows.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    ImportedGeometry got;
    EXPECT_FALSE(deserializeGeometry(bytes.substr(0, n), got)) << n << " of " << bytes.size() << " bytes";
  }
  ImportedGeometry partial = twoVertexGeometry();
  // Eleven numbers are left, which is not a multiple of six. The bytes themselves are complete, so
  // the refusal comes from the vertex count and not from a cut.
  partial.vertices.pop_back();
  ImportedGeometry got;
  EXPECT_FALSE(deserializeGeometry(serializeGeometry(partial), got));
}

class ImportMemoryLimit : public TempFolder {};

TEST_F(ImportMemoryLimit, IsTwoGigabytesAnd256TimesTheFileSize) {
  writeFile("kilo.ply", std::string(1000, 'x'));
  // 256 times 1000 bytes is 256000, added to the fixed two gigabytes.
  EXPECT_EQ(importMemoryLimit("kilo.ply"), (std::size_t(2) << 30) + 256000);
  // A missing file adds nothing and is no error here.
  EXPECT_EQ(importMemoryLimit("missing.ply"), std::size_t(2) << 30);
}

}  // namespace
