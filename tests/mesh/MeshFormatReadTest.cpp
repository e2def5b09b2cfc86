// The .m reader: every record kind with its report, the records it skips to
// keep the mesh valid, and the exit summary. Warn-once reports print once per
// process, so each case runs in a fresh child process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "mesh/ChildProcess.h"
#include "utils/Mesh_GMesh.h"
#include "utils/Mesh_Hh.h"

namespace {

// Two triangles (1,2,3) and (3,2,4) sharing the edge 2-3.
const char* const kBase =
    "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nVertex 4 1 1 0\n"
    "Face 1 1 2 3\nFace 2 3 2 4\n";

// One row of input and its expected outcome. An empty report means that no assertion text may
// appear at all.
struct ReadCase {
  // May hold several records separated by newlines, the earlier ones preparing the mesh for the
  // last. The final newline is left out because the child adds it.
  const char* lines;   // read after kBase
  const char* report;  // a line of standard error, up to " in line "
  // Totals for the whole mesh after reading, including the 4 vertices and 2 faces of kBase. "Espl
  // 2 3 0" expects 5 and 4: splitting the shared edge adds one vertex and one more face on either
  // side.
  int vertices, faces;
};

// A row's position is its case number, handed to the child as text. Rows may repeat an input to
// check a second report from it, as "Eswa 1 2" does. In the row starting with face 2147483646,
// that face is accepted, and the following "Face 0" asks for the next free id, which would be the
// refused 2147483647; hence 5 vertices but only 3 faces. "Ecol 2 3" ends with no faces because
// both contain the edge 2-3.
const ReadCase kCases[] = {
    {"Vertex 1 5 5 5", "assertion warning: GMesh::read: vertex id in use", 4, 2},
    {"Vertex 0 5 5 5", "assertion warning: GMesh::read: id below 1", 4, 2},
    {"Vertex -3 5 5 5", "assertion warning: GMesh::read: id below 1", 4, 2},
    {"Vertex 5 1 2",
     "Fatal assertion error: assertx(sscanf(str,\"Vertex %d %lf %lf %lf\",&vi,&p[0],&p[1],&p[2])==4)",
     4, 2},
    {"Vertex 5 1 2 3 {rgb=(1 0 0)", "assertion warning: assertw1(s)", 5, 2},
    {"Face 3 2 1", "assertion warning: assertw1(va.num()>=3)", 4, 2},
    {"Face", "assertion warning: GMesh::read: cannot parse line", 4, 2},
    {"Face 3 1 2 3", "assertion warning: assertw1(legalCreateFace(va))", 4, 2},
    {"Face 3 1 4 2 1", "assertion warning: GMesh::read: face lists a vertex twice", 4, 2},
    {"Face 3 4 1 4", "assertion warning: GMesh::read: face lists a vertex twice", 4, 2},
    {"Face 3 2 1 9", "assertion warning: GMesh::read: no such vertex", 4, 2},
    {"Face 1 2 1 4", "assertion warning: GMesh::read: face id in use", 4, 2},
    {"Face 3 2 1x 4", "assertion warning: assertw1(!*s || isspace(*s))", 4, 2},
    {"Face 3x 2 1 4", "assertion warning: assertw1(!*s || isspace(*s))", 4, 2},
    {"Face 99999999999 2 1 4", "assertion warning: GMesh::read: id out of range", 4, 2},
    // The largest int leaves no next id.
    {"Vertex 2147483647 5 5 5", "assertion warning: GMesh::read: id out of range", 4, 2},
    {"Face 2147483647 2 1 4", "assertion warning: GMesh::read: id out of range", 4, 2},
    {"Face 2147483646 2 1 4\nVertex 5 2 2 2\nFace 0 4 1 5",
     "assertion warning: GMesh::read: id out of range", 5, 3},
    {"Vertex 2147483646 5 5 5\nEspl 2 3 0", "assertion warning: GMesh::read: id out of range", 5, 2},
    {"Corner 1 9 {uv=(0 0)}", "assertion warning: Corner does not exist", 4, 2},
    {"Corner 4 1 {uv=(0 0)}", "Fatal assertion error: assertnever(Face not adjacent to Vertex)",
     4, 2},
    {"Corner 9 1 {uv=(0 0)}", "assertion warning: Corner does not exist", 4, 2},
    {"Corner 1", "Fatal assertion error: assertx(sscanf(str,\"Corner %d %d\",&vi,&fi)==2)", 4, 2},
    {"Edge 1 4 {sharp}", "assertion warning: GMesh::read(): Did not find edge in mesh", 4, 2},
    {"Edge 1 99", "assertion warning: GMesh::read(): Did not find edge in mesh", 4, 2},
    {"Edge 1 x", "Fatal assertion error: assertx(sscanf(str,\"Edge %d %d\",&vi1,&vi2)==2)", 4, 2},
    {"v 1 2", "Fatal assertion error: assertx(sscanf(str,\"v %lf %lf %lf\",&p[0],&p[1],&p[2])==3)",
     4, 2},
    {"v 1 2 3", "assertion warning: GMesh::read: vertex id in use", 4, 2},
    {"f 1 2 3", "assertion warning: assertw1(legalCreateFace(va))", 4, 2},
    {"f 4 1 4", "assertion warning: GMesh::read: face lists a vertex twice", 4, 2},
    {"f -1 -2 -3", "assertion warning: GMesh::read: no such vertex", 4, 2},  // no "v" line yet
    {"MVertex 9 1 2 3", "assertion warning: GMesh::read: no such vertex", 4, 2},
    {"MVertex 1 a",
     "Fatal assertion error: assertx(sscanf(str,\"MVertex %d %g %g %g\",&vi,&p[0],&p[1],&p[2])==4)",
     4, 2},
    {"CVertex 2", "assertion warning: GMesh::read: vertex id in use", 4, 2},
    {"CVertex x", "assertion warning: GMesh::read: cannot parse line", 4, 2},
    {"DVertex 1", "assertion warning: GMesh::read: vertex still has faces", 4, 2},
    {"DVertex 7", "assertion warning: GMesh::read: no such vertex", 4, 2},
    {"DFace 7", "assertion warning: GMesh::read: no such face", 4, 2},
    {"Ecol 1 4", "Fatal assertion error: assertv(queryEdge(v,w))", 4, 2},
    // 4, a neighbour of 3, also neighbours 1 through the new face: 1-3 cannot collapse.
    {"Vertex 5 2 2 2\nFace 3 1 5 4\nEcol 1 3", "Fatal assertion error: assertx(legalEdgeCollapse(e))",
     5, 3},
    // 11 and 14 are both on the hexagon, which would list 11 twice.
    {"Vertex 11 0 0 0\nVertex 12 1 0 0\nVertex 13 2 1 0\nVertex 14 1 2 0\nVertex 15 0 2 0\n"
     "Vertex 16 -1 1 0\nVertex 17 1 1 1\nVertex 18 1 1 -1\nFace 3 11 12 13 14 15 16\n"
     "Face 4 11 14 17\nFace 5 14 11 18\nEcol 11 14",
     "Fatal assertion error: assertx(legalEdgeCollapse(e))", 12, 5},
    {"Ecol 1 9", "assertion warning: GMesh::read: no such vertex", 4, 2},
    {"Ecol 1", "Fatal assertion error: assertx(sscanf(str,\"Ecol %d %d\",&vi1,&vi2)==2)", 4, 2},
    {"Eswa 1 2", "Fatal assertion error: assertx(legalEdgeSwap(e))", 4, 2},
    {"Eswa 1 2",
     "Fatal assertion error: assertx(swapEdge(orderedEdge(idvertex(vi1),idvertex(vi2))))", 4, 2},
    {"Eswa 3 2", "Fatal assertion error: assertx(e->herep==he)", 4, 2},
    {"Eswa 1", "Fatal assertion error: assertx(sscanf(str,\"Eswa %d %d\",&vi1,&vi2)==2)", 4, 2},
    {"Espl 1 4 5", "Fatal assertion error: assertv(queryHEdge(v1,v2))", 4, 2},
    {"Espl 2 3 1", "assertion warning: GMesh::read: vertex id in use", 4, 2},
    {"Espl 2 3 -1", "assertion warning: GMesh::read: id below 1", 4, 2},
    {"Espl 1 2",
     "Fatal assertion error: assertx(sscanf(str,\"Espl %d %d %d\",&vi1,&vi2,&vi3)==3)", 4, 2},
    {"Vspl 1 4 0 0", "assertion warning: GMesh::read: illegal Vspl", 4, 2},
    {"Vspl 2 3 3 0", "assertion warning: GMesh::read: illegal Vspl", 4, 2},
    // An interior vertex split without a second side would walk around it forever.
    {"Vertex 5 0 0 1\nVertex 6 1 0 1\nVertex 7 0 1 1\nVertex 8 1 1 1\nFace 3 5 6 7\n"
     "Face 4 5 7 8\nFace 5 5 8 6\nFace 6 6 8 7\nVspl 5 6 0 0",
     "assertion warning: GMesh::read: illegal Vspl", 8, 6},
    {"Vspl 1 2 0 3", "assertion warning: GMesh::read: vertex id in use", 4, 2},
    {"Vspl 1",
     "Fatal assertion error: assertx(sscanf(str,\"Vspl %d %d %d %d\",&vi,&vs1i,&vs2i,&vni)==4)",
     4, 2},
    {"Hello", "assertion warning: GMesh::read: cannot parse line", 4, 2},
    // Legal replays, for contrast: no report.
    {"Eswa 2 3", "", 4, 2},
    {"Espl 2 3 0", "", 5, 4},
    {"Ecol 2 3", "", 3, 0},
    {"Vspl 2 1 0 0", "", 5, 2},
    {"DFace 2\nDVertex 4", "", 3, 1},
};

// Child side: reads case MESHIO_CASE and prints the counts and the validation.
TEST(MeshFormatRead, DISABLED_readCase) {
  // The DISABLED_ prefix keeps this test out of an ordinary run; it does its work when the parent
  // test below starts it by name with the variable set.
  const char* index = std::getenv("MESHIO_CASE");
  // Without the variable the test must stop here, as atoi cannot take a null pointer.
  ASSERT_TRUE(index);
  // The number has to be a valid index into kCases, which the parent's loop provides.
  const ReadCase& c = kCases[std::atoi(index)];
  GMesh mesh;
  // kBase ends with a newline, so the case starts on a line of its own; the newline added here
  // ends its last record.
  std::istringstream is(std::string(kBase) + c.lines + "\n");
  mesh.read(is);
  // Validation runs before the print, so the counts line stays in one piece even if validate()
  // writes reports of its own.
  bool valid = mesh.validate();
  // The parent searches for this exact text, with "valid 1" for a mesh that passed; the two
  // formats must change together.
  std::fprintf(stderr, "counts %d %d valid %d\n", mesh.numVertices(), mesh.numFaces(), valid);
}

// Starts one child per row and judges it by its standard error alone: first the counts line, then
// the report.
TEST(MeshFormatRead, everyRecordReportsAndKeepsTheMeshValid) {
  for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); i++) {
    const ReadCase& c = kCases[i];
    ChildResult r =
        runChildTest("MeshFormatRead.DISABLED_readCase", {{"MESHIO_CASE", std::to_string(i)}});
    // Failure messages below carry the input lines, since all rows share the same checks.
    SCOPED_TRACE(c.lines);
    // A child that did not exit normally ends the whole loop, whereas a failed expectation further
    // down lets the remaining rows run.
    ASSERT_TRUE(r.exited) << r.err;
    std::string counts = "counts " + std::to_string(c.vertices) + " " +
                         std::to_string(c.faces) + " valid 1\n";
    EXPECT_NE(std::string::npos, r.err.find(counts)) << r.err;
    if (*c.report) {
      // The newline put before both strings makes the report match only at the start of a line,
      // including the first line of the output. The " in line " at the end makes the message match
      // in full, so a longer message with the same beginning does not pass.
      EXPECT_NE(std::string::npos, ("\n" + r.err).find(std::string("\n") + c.report + " in line "))
          << r.err;
    } else {
      // Warnings and fatal reports both contain this word, so its absence covers the two kinds.
      EXPECT_EQ(std::string::npos, r.err.find("assertion")) << r.err;
    }
  }
}

// Child side: a file of bad lines, each kind twice.
TEST(MeshFormatRead, DISABLED_badLines) {
  GMesh mesh;
  // Unreadable lines, short faces and missing corners come twice each and the missing edge once,
  // which gives the summary counts 2, 2, 2 and 1 expected by the parent.
  std::istringstream is(std::string(kBase) +
                        "Hello\nHello again\nFace 3 1 2\nFace 4 1 2\nCorner 1 9 {a}\n"
                        "Corner 2 9 {a}\nEdge 1 4\n");
  mesh.read(is);
}

// A repeated warning is printed in detail the first time and only counted after that; the totals
// appear in the summary.
TEST(MeshFormatRead, exitSummaryCountsEachWarning) {
  ChildResult r = runChildTest("MeshFormatRead.DISABLED_badLines", {});
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("cannot parse line in line ")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("\nstr = Hello\n")) << r.err;
  // The second bad line must not be echoed, though it is still part of the count of 2.
  EXPECT_EQ(std::string::npos, r.err.find("str = Hello again")) << r.err;
  size_t summary = r.err.find("Summary of warnings:\n");
  ASSERT_NE(std::string::npos, summary) << r.err;
  // Only the text from the heading onwards is searched, so the reports printed during reading
  // cannot satisfy the count checks.
  std::string tail = r.err.substr(summary);
  // The leading blanks and the quotes are part of the match, so the column layout of the summary
  // is checked as well.
  for (const char* line :
       {"     2 'GMesh::read: cannot parse line'\n", "     2 'assertw1(va.num()>=3)'\n",
        "     2 'Corner does not exist'\n", "     1 'GMesh::read(): Did not find edge in mesh'\n"})
    EXPECT_NE(std::string::npos, tail.find(line)) << line << " in\n" << tail;
}

}  // namespace
