// meshtool as a user runs it: output, standard error and exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/GridMesh.h"

namespace {

// Runs the meshtool binary through a shell and compares its exit status, standard output and
// standard error with expected texts. meshtool() builds the command line, sends both streams to
// temporary files, reads them back into a ToolRun and deletes them. The tests pass it stored
// meshes or small files they write under /tmp, and check a conversion by running info on what
// convert wrote. Status stays negative when the shell did not exit normally.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened gives an empty string, just as an empty file does. Binary mode lets
// the same function read a PNG.
std::string slurp(const std::string& path) {
  std::ifstream is(path, std::ios::binary);
  std::ostringstream s;
  s << is.rdbuf();
  return s.str();
}

// The process id keeps test processes that run at once apart. Within one process the same name
// gives the same path again, so a file left behind is seen by the next user of that name.
std::string tempPath(const char* what) {
  return std::string("/tmp/meshtool_test_") + std::to_string(long(getpid())) + "_" + what;
}

// limits: shell commands run before the tool, such as a file size limit.
ToolRun meshtool(const std::string& args, const std::string& limits = "") {
  std::string out = tempPath("out"), err = tempPath("err");
  // The tool reads its diagnostic level and abort switches from the
  // environment; the expected texts are those of a plain run.
  std::string cmd = limits + "env -u DEBUG -u ASSERTABORT -u ASSERTXABORT -u ASSERTWABORT " +
                    std::string(MESHTOOL_PATH) + " " + args + " >" + out + " 2>" + err;
  ToolRun r;
  int s = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked. A shell ended
  // by a signal, or one that could not be started, gives -1, which matches none of the statuses
  // the tests expect.
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

std::string mesh(const char* name) { return std::string(MESHVIEW_TESTDATA) + "/meshes/" + name; }

TEST(MeshTool, info) {
  ToolRun r = meshtool("info " + mesh("cube_quad.m"));
  EXPECT_EQ(0, r.status);
  // The cube is closed: 6 quads have 24 sides, two to an edge, which makes 12 edges and no
  // boundary.
  EXPECT_EQ("file: " + mesh("cube_quad.m") +
                "\nvertices: 8\nfaces: 6\nedges: 12\nboundary edges: 0\n"
                "bbox centre: 0 0 0\nbbox extent: 2 2 2\n",
            r.out);
  EXPECT_EQ("", r.err);
}

TEST(MeshTool, infoValidatesEveryFile) {
  ToolRun r = meshtool("info --validate " + mesh("elephant-with-holes.m") + " " + mesh("cow.obj"));
  EXPECT_EQ(0, r.status);
  // The counts agree with a mesh of triangles: 4463 faces have 13389 sides, and 2 * 7371 - 1353 is
  // 13389 too, since a boundary edge has a face on one side only.
  EXPECT_NE(std::string::npos,
            r.out.find("vertices: 2798\nfaces: 4463\nedges: 7371\nboundary edges: 1353\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("file: " + mesh("cow.obj") + "\nvertices: 2904\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("bbox extent: 0.720434 1 0.602962\nvalid: yes\n"))
      << r.out;
  // The search restarts one character past the first match, so it needs a second "valid: yes", one
  // for each file. If the first is missing, npos + 1 wraps to 0 and the search still fails.
  EXPECT_NE(std::string::npos, r.out.find("valid: yes", r.out.find("valid: yes") + 1)) << r.out;
}

// The exchange formats through the importer: info counts them, convert writes
// them as .m, render draws them.
TEST(MeshTool, readsTheExchangeFormats) {
  const std::string off = tempPath("tetra.off"), stl = tempPath("quad.stl"), out = tempPath("tetra.m");
  // A closed tetrahedron. The stream is a temporary, so the file is flushed and closed at the end
  // of this statement, before the tool reads it.
  std::ofstream(off) << "OFF\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";
  // Two triangles that share a diagonal. STL repeats corners, so 6 are written for 4 distinct
  // points; the expected 4 vertices and 5 edges hold only if equal points are merged.
  std::ofstream(stl) << "solid q\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 2 0 0\nvertex 2 1 0\n"
                        "endloop\nendfacet\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 2 1 0\n"
                        "vertex 0 1 0\nendloop\nendfacet\nendsolid q\n";
  ToolRun info = meshtool("info " + off + " " + stl);
  EXPECT_EQ(0, info.status) << info.err;
  EXPECT_NE(std::string::npos, info.out.find("vertices: 4\nfaces: 4\nedges: 6\nboundary edges: 0\n")) << info.out;
  EXPECT_NE(std::string::npos, info.out.find("vertices: 4\nfaces: 2\nedges: 5\nboundary edges: 4\n"
                                             "bbox centre: 1 0.5 0\nbbox extent: 2 1 0\n"))
      << info.out;

  ToolRun convert = meshtool("convert " + off + " " + out);
  EXPECT_EQ(0, convert.status) << convert.err;
  ToolRun back = meshtool("info " + out);
  EXPECT_NE(std::string::npos, back.out.find("vertices: 4\nfaces: 4\nedges: 6\n")) << back.out;

  const std::string png = tempPath("quad.png");
  ToolRun render = meshtool("render --size 40x30 " + stl + " " + png);
  EXPECT_EQ(0, render.status) << render.err;
  // A PNG starts with one non-text byte and then these three letters, hence the offset of 1. On an
  // empty or absent file compare throws out_of_range, which fails the test as well.
  EXPECT_EQ(slurp(png).compare(1, 3, "PNG"), 0);
  for (const std::string& f : {off, stl, out, png}) std::remove(f.c_str());
}

// A file that cannot be opened or is refused (a folder, a device), or that
// holds nothing to count: one line each, status 1, and the other files are
// still counted.
TEST(MeshTool, unreadableFileFailsAfterTheOthers) {
  const std::string empty = tempPath("empty.m"), garbage = tempPath("garbage.obj");
  std::ofstream(empty).close();
  std::ofstream(garbage) << "# an OBJ cut before its first vertex\n";
  const std::string none = ": it holds no vertex and no face\n";
  // Each input goes with the whole of standard error it must cause, compared for equality, so an
  // extra line fails too.
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/a.m", "Bad file /nonexistent/a.m\n"},
      {MESHVIEW_TESTDATA, std::string("Bad file ") + MESHVIEW_TESTDATA + "\n"},
      {"/dev/zero", "Bad file /dev/zero\n"},
      {empty, "Cannot read " + empty + none},
      {garbage, "Cannot read " + garbage + none},
  };
  for (const auto& c : cases) {
    // The bad file comes first, so the counts of mpi.m appear only if info goes on after a
    // failure.
    ToolRun r = meshtool("info " + c.first + " " + mesh("mpi.m"));
    EXPECT_EQ(1, r.status) << c.first;
    EXPECT_EQ(c.second, r.err);
    // Position 0 means that nothing was printed on standard output for the bad file.
    EXPECT_EQ(0u, r.out.find("file: " + mesh("mpi.m") + "\nvertices: 90\nfaces: 52\n")) << r.out;
    EXPECT_EQ(1, meshtool("convert " + c.first + " " + tempPath("out.m")).status) << c.first;
  }
  std::remove(empty.c_str());
  std::remove(garbage.c_str());
}

TEST(MeshTool, warningsAndSummaryGoToStandardError) {
  std::string bad = tempPath("bad.m");
  // The first number after Face is its id, so faces 1 and 2 have only two corners. Each sets off
  // the warning and is dropped, which leaves the one face expected below and a count of 2 in the
  // summary.
  std::ofstream(bad) << "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 0 1 0\nFace 1 1 2\nFace 2 1 2\n"
                        "Face 3 1 2 3\n";
  ToolRun r = meshtool("info --validate " + bad);
  std::remove(bad.c_str());
  EXPECT_EQ(0, r.status);
  EXPECT_NE(std::string::npos, r.out.find("faces: 1\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("valid: yes\n")) << r.out;
  EXPECT_NE(std::string::npos, r.err.find("assertion warning: assertw1(va.num()>=3) in line"))
      << r.err;
  EXPECT_NE(std::string::npos, r.err.find("Summary of warnings:\n     2 'assertw1(va.num()>=3)'\n"))
      << r.err;
}

TEST(MeshTool, convertWritesTheMeshAsM) {
  std::string out = tempPath("cow.m");
  ToolRun r = meshtool("convert " + mesh("cow.obj") + " " + out);
  EXPECT_EQ(0, r.status) << r.err;
  std::string text = slurp(out);
  EXPECT_EQ(0u, text.find("Vertex 1  0.281526 0.266379 -1.55991e-08\n")) << text.substr(0, 80);
  ToolRun fromObj = meshtool("info " + out);
  ToolRun fromM = meshtool("info " + mesh("cow.m"));
  std::remove(out.c_str());
  // The first line names the file and differs between the two, so both texts are compared from
  // their first line break on.
  EXPECT_EQ(fromM.out.substr(fromM.out.find('\n')), fromObj.out.substr(fromObj.out.find('\n')));
  EXPECT_EQ(1, meshtool("convert /nonexistent/a.m " + out).status);
  ToolRun unwritable = meshtool("convert " + mesh("mpi.m") + " /nonexistent/b.m");
  EXPECT_EQ(1, unwritable.status);
  EXPECT_EQ("Cannot write /nonexistent/b.m: No such file or directory\n", unwritable.err);
}

// A mesh file cut short (inside a line, or at a line end inside a face list)
// is read in part: info prints the counts and then why, convert writes
// nothing unless --partial asks for what was read; both exit 1. So is an
// exchange-format file whose last faces are cut off.
TEST(MeshTool, filesReadInPartSaySoAndFail) {
  const std::string whole = slurp(mesh("bunny.m"));
  const std::string obj = slurp(mesh("cow.obj"));
  const size_t bunnyFaces = whole.find("\nFace ");
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    const char* reason;
  } cases[] = {
      {".m cut inside a vertex line", "cut.m", whole.substr(0, whole.find(' ', 5000)), "cannot be read"},
      {".m cut inside a face line", "cut.m", whole.substr(0, whole.find("\nFace ", bunnyFaces + 9000) + 10), "is cut or malformed"},
      {".m cut inside a word", "cut.m", whole.substr(0, bunnyFaces + 4), "cannot be parsed"},
      {".m whose faces name vertices it lost", "cut.m", "Vertex 1 0 0 0\nVertex 2 1 0 0\nFace 1 1 2 3\n",
       "names a vertex the file does not hold"},
      {"OBJ cut inside a face line", "cut.obj", obj.substr(0, obj.find(' ', obj.find("\nf ") + 500)),
       "is cut or malformed"},
  };
  const std::string out = tempPath("partial.m");
  for (const Case& c : cases) {
    const std::string in = tempPath(c.file);
    std::ofstream(in, std::ios::binary) << c.text;
    ToolRun info = meshtool("info " + in);
    EXPECT_EQ(1, info.status) << c.what;
    EXPECT_NE(std::string::npos, info.out.find("vertices: ")) << c.what;
    const std::string said = in + ": read in part: line ";
    EXPECT_NE(std::string::npos, info.out.find(said)) << c.what << ": " << info.out;
    EXPECT_NE(std::string::npos, info.out.find(c.reason)) << c.what << ": " << info.out;
    std::remove(out.c_str());
    ToolRun convert = meshtool("convert " + in + " " + out);
    EXPECT_EQ(1, convert.status) << c.what;
    EXPECT_NE(0, access(out.c_str(), F_OK)) << c.what << ": nothing written";
    EXPECT_EQ(0, meshtool("convert --partial " + in + " " + out).status) << c.what;
    EXPECT_EQ(0, meshtool("info " + out).status) << c.what << ": what was read is whole";
    std::remove(in.c_str());
  }
  std::remove(out.c_str());
  // Exchange formats cut short: the faces that are not there are said.
  const struct {
    const char* file;
    const char* text;
    const char* said;
  } exchange[] = {
      {"cut.off", "OFF\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0", "2 faces cut off or unreadable"},
      {"cut.stl",
       "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
       "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0",
       "1 face cut off or unreadable"},
  };
  for (const auto& c : exchange) {
    const std::string in = tempPath(c.file);
    std::ofstream(in, std::ios::binary) << c.text;
    ToolRun info = meshtool("info " + in);
    EXPECT_EQ(1, info.status) << c.file;
    EXPECT_NE(std::string::npos, info.out.find(in + ": read in part: " + c.said)) << c.file << ": " << info.out;
    EXPECT_EQ(1, meshtool("convert " + in + " " + out).status) << c.file;
    std::remove(in.c_str());
  }
  std::remove(out.c_str());
  // A last line that is whole but lacks its line end loses nothing.
  const std::string noEnd = tempPath("noend.m");
  std::ofstream(noEnd, std::ios::binary) << whole.substr(0, whole.size() - 1);
  EXPECT_EQ(0, meshtool("info " + noEnd).status);
  std::remove(noEnd.c_str());
}

// A file size limit stands for a full disk; with SIGXFSZ ignored the writes
// fail instead of killing the tool. 4 blocks are at most 4 KB.
const char kFullDisk[] = "trap '' XFSZ; ulimit -f 4; ";

// Each fault leaves OUT exactly as it was and says so in one line.
TEST(MeshTool, convertKeepsTheOldFileOnEveryFault) {
  const std::string out = tempPath("keep.m");
  struct Case {
    const char* what;
    const char* limits;
    mode_t mode;
    const char* reason;
  } cases[] = {
      {"full disk", kFullDisk, 0644, "File too large"},
      {"file size limit with SIGXFSZ as by default", "ulimit -f 4; ", 0644, "File too large"},
      {"read-only file", "", 0444, "it is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(out) << "old mesh\n";
    ASSERT_EQ(0, chmod(out.c_str(), c.mode));
    ToolRun r = meshtool("convert " + mesh("cow.obj") + " " + out, c.limits);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("Cannot write " + out + ": " + c.reason + "\n", r.err);
    EXPECT_EQ("old mesh\n", slurp(out));
    std::remove(out.c_str());
  }
}

// The names of standard output write to it as a stream: appended to a log,
// the earlier lines stay, and nothing is renamed over the log.
TEST(MeshTool, convertAppendsToStandardOutput) {
  const std::string log = tempPath("log"), file = tempPath("mpi.m");
  ASSERT_EQ(0, meshtool("convert " + mesh("mpi.m") + " " + file).status);
  const std::string text = slurp(file);
  std::remove(file.c_str());
  std::ofstream(log) << "earlier\n";
  struct stat before, after;
  ASSERT_EQ(0, stat(log.c_str(), &before));
  for (const char* name : {"/dev/stdout", "-"}) {
    const std::string cmd = std::string(MESHTOOL_PATH) + " convert " + mesh("mpi.m") + " " + name + " >>" + log;
    EXPECT_EQ(0, std::system(cmd.c_str())) << name;
  }
  ASSERT_EQ(0, stat(log.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_TRUE(slurp(log) == "earlier\n" + text + text) << slurp(log).substr(0, 200);
  std::remove(log.c_str());
}

// Too little memory for a mesh, at any limit from 100 MB to 900 MB (the
// read itself or what follows it runs short): the mesh is read, or one line
// and exit status 1; never a crash.
TEST(MeshTool, runningOutOfMemoryIsAMessage) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "an address-space limit does not fit the sanitizers";
#endif
  const std::string grid = tempPath("grid.m");
  writeGridMesh(grid, 1000);
  int stopped = 0;
  for (int megabytes = 100; megabytes <= 900; megabytes += 100) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    ToolRun r = meshtool("info " + grid, "ulimit -v " + std::to_string(megabytes * 1024) + "; ");
    if (r.status == 0) continue;
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_EQ(0u, r.err.rfind("Cannot read " + grid + ": out of memory after ", 0)) << r.err;
    ++stopped;
  }
  std::remove(grid.c_str());
  EXPECT_GT(stopped, 0);
}

// Special files and links are refused, whatever the tool would write.
TEST(MeshTool, convertRefusesSpecialFilesAndBrokenLinks) {
  const std::string fifo = tempPath("fifo"), dangling = tempPath("dangling"), device = tempPath("null");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
  ASSERT_EQ(0, symlink("/nonexistent/target.m", dangling.c_str()));
  // A null device of the test's own where it may make one, so that a fault
  // could never replace the system's.
  const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const std::pair<std::string, const char*> cases[] = {
      {fifo, "it is a FIFO"},
      {dangling, "it is a link that leads nowhere"},
      {device, "it is a device"},
      {"/tmp", "it is a folder"},
  };
  for (const auto& c : cases) {
    // Making a device node usually needs privileges. Without them nothing exists at this path, so
    // there is no device to refuse.
    if (c.first == device && !haveDevice) continue;
    // Opening a FIFO for writing normally blocks until a reader comes, so a tool that opened it
    // before checking its type would hang here.
    ToolRun r = meshtool("convert " + mesh("mpi.m") + " " + c.first);
    EXPECT_EQ(1, r.status) << c.first;
    EXPECT_EQ("Cannot write " + c.first + ": " + c.second + "\n", r.err);
  }
  struct stat info;
  // The message alone does not show that the entry survived. lstat looks at the entry itself,
  // which would be a regular file if the tool had replaced it.
  ASSERT_EQ(0, lstat(fifo.c_str(), &info));
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  if (haveDevice) {
    ASSERT_EQ(0, lstat(device.c_str(), &info));
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
  std::remove(device.c_str());
  std::remove(fifo.c_str());
  std::remove(dangling.c_str());
}

// The input is read whole before anything is written, so it may be the output.
TEST(MeshTool, convertMayWriteOverItsInput) {
  const std::string same = tempPath("same.obj");
  {
    std::ofstream(same) << slurp(mesh("cow.obj"));
  }
  ToolRun r = meshtool("convert " + same + " " + same);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, slurp(same).find("v 0.281526 0.266379 -1.55991e-08\n"));
  ToolRun fromSame = meshtool("info " + same);
  ToolRun fromM = meshtool("info " + mesh("cow.m"));
  EXPECT_EQ(fromM.out.substr(fromM.out.find('\n')), fromSame.out.substr(fromSame.out.find('\n')));
  std::remove(same.c_str());
}

TEST(MeshTool, usageErrors) {
  const std::string all =
      "usage: meshtool info [--validate] FILE...\nusage: meshtool convert [--ascii] [--partial] IN OUT\n"
      "usage: meshtool scene IN.sc [OUT.sc]\n"
      "usage: meshtool render [--size WxH] [--frames N] [--no-mesh] [--edges] [--normals] [--flat] [--no-shading] "
      "[--no-lighting] [--no-specular] [--no-vertex-color] [--vertex-color] [--texture] [--mipmap] "
      "[--blend] [--lights] [--duro] [--shadows] INPUT OUTPUT.png\n"
      "usage: meshtool thumbnail -s SIZE INPUT OUTPUT.png\n";
  struct Case {
    const char* args;
    std::string usage;
  } cases[] = {
      {"", all},
      {"frobnicate x", all},
      {"info", "usage: meshtool info [--validate] FILE...\n"},
      {"info --validate", "usage: meshtool info [--validate] FILE...\n"},
      {"convert a.m", "usage: meshtool convert [--ascii] [--partial] IN OUT\n"},
      {"convert a b c", "usage: meshtool convert [--ascii] [--partial] IN OUT\n"},
  };
  for (const Case& c : cases) {
    ToolRun r = meshtool(c.args);
    EXPECT_EQ(2, r.status) << c.args;
    EXPECT_EQ(c.usage, r.err) << c.args;
    EXPECT_EQ("", r.out) << c.args;
  }
}

// Help goes to standard output with status 0; asking help of what does not
// exist is a usage error.
TEST(MeshTool, helpAndVersionGoToStandardOutput) {
  const char* const subcommands[] = {"info", "convert", "scene", "render", "thumbnail"};
  struct Case {
    const char* args;
    int status;
    const char* outStart;
  } cases[] = {
      {"--help", 0, "usage: meshtool SUBCOMMAND"},
      {"-h", 0, "usage: meshtool SUBCOMMAND"},
      {"help", 0, "usage: meshtool SUBCOMMAND"},
      {"help render", 0, "usage: meshtool render [--size WxH]"},
      {"convert --help", 0, "usage: meshtool convert [--ascii] [--partial] IN OUT\n"},
      {"thumbnail -s 9 --help", 0, "usage: meshtool thumbnail -s SIZE"},
      {"--version", 0, "meshtool " MESHVIEWER_VERSION "\n"},
      {"help bogus", 2, ""},
      {"help info convert", 2, ""},
      {"--bogus", 2, ""},
  };
  for (const Case& c : cases) {
    ToolRun r = meshtool(c.args);
    EXPECT_EQ(c.status, r.status) << c.args;
    EXPECT_EQ(0u, r.out.rfind(c.outStart, 0)) << c.args << ": " << r.out;
    if (c.status == 0) {
      EXPECT_EQ("", r.err) << c.args;
    } else {
      EXPECT_NE(std::string::npos, r.err.find("usage: meshtool info")) << c.args;
    }
  }
  const std::string overview = meshtool("--help").out;
  for (const char* name : subcommands)
    EXPECT_NE(std::string::npos, overview.find(std::string("\n  ") + name + " ")) << name;
  EXPECT_NE(std::string::npos, overview.find("Exit status")) << overview;
}

// Every option of a subcommand's usage line is explained in its help.
TEST(MeshTool, everyOptionOfTheUsageIsExplained) {
  for (const char* name : {"info", "convert", "scene", "render", "thumbnail"}) {
    const std::string help = meshtool(std::string("help ") + name).out;
    const std::string usage = help.substr(0, help.find('\n'));
    const std::string body = help.substr(usage.size());
    int options = 0;
    // An option starts after a blank or a bracket and ends before one.
    for (std::size_t at = usage.find_first_of(" [") + 1; at > 0; at = usage.find_first_of(" [", at) + 1) {
      if (usage[at] != '-') continue;
      const std::size_t end = usage.find_first_of(" ]", at);
      const std::string option = usage.substr(at, end - at);
      EXPECT_NE(std::string::npos, body.find("  " + option + " ")) << name << " " << option << "\n" << help;
      ++options;
    }
    if (std::string(name) == "render") {
      EXPECT_GT(options, 10);
    }
  }
}

}  // namespace

namespace {

// The vertex lines of an OFF file, sorted: the coordinates a reader gave
// whatever order it numbered them in.
std::vector<std::string> sortedVertexLines(const std::string& off) {
  std::istringstream is(off);
  std::string line;
  std::getline(is, line);  // OFF or COFF
  std::getline(is, line);
  const int vertices = std::atoi(line.c_str());
  std::vector<std::string> lines;
  for (int i = 0; i < vertices && std::getline(is, line); ++i) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(MeshTool, convertWritesByExtensionAndCoordinatesReadBackExactly) {
  // Coordinates of full double precision, and of single precision for STL and
  // for PLY, whose reader (the import library) keeps single precision.
  const std::string doubles =
      "OFF\n4 2 0\n0.1 0.2 0.30000000000000004\n1.0000000000000002 -3.141592653589793 1e-300\n"
      "123456789.12345679 0.3333333333333333 2.5e-8\n-0 7 8\n3 0 1 2\n4 0 2 3 1\n";
  const std::string singles =
      "OFF\n3 1 0\n0.100000001490116119384765625 0 0\n1 0.3333333432674407958984375 0\n0 1 2.5\n3 0 1 2\n";
  struct Case {
    const char* out;
    const char* options;
    const std::string* in;
  } cases[] = {
      {"rt.m", "", &doubles},   {"rt.obj", "", &doubles},       {"rt.ply", "", &singles},
      {"rt_text.ply", "--ascii ", &singles}, {"rt.off", "", &doubles}, {"rt.stl", "", &singles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const std::string in = tempPath("rt_in.off"), out = tempPath(c.out), back = tempPath("rt_back.off"),
                      ref = tempPath("rt_ref.off");
    std::ofstream(in) << *c.in;
    ASSERT_EQ(0, meshtool("convert " + in + " " + ref).status);
    ToolRun there = meshtool(std::string("convert ") + c.options + in + " " + out);
    ASSERT_EQ(0, there.status) << there.err;
    ToolRun again = meshtool("convert " + out + " " + back);
    ASSERT_EQ(0, again.status) << again.err;
    EXPECT_EQ(sortedVertexLines(slurp(back)), sortedVertexLines(slurp(ref)));
    for (const std::string& f : {in, out, back, ref}) std::remove(f.c_str());
  }
  const std::string plyText = tempPath("kind.ply");
  std::ofstream(tempPath("kind.off")) << doubles;
  ASSERT_EQ(0, meshtool("convert --ascii " + tempPath("kind.off") + " " + plyText).status);
  EXPECT_EQ(0u, slurp(plyText).find("ply\nformat ascii 1.0\n"));
  ASSERT_EQ(0, meshtool("convert " + tempPath("kind.off") + " " + plyText).status);
  EXPECT_EQ(0u, slurp(plyText).find("ply\nformat binary_little_endian 1.0\n"));
  std::remove(plyText.c_str());
  std::remove(tempPath("kind.off").c_str());
}

TEST(MeshTool, convertKeepsVertexColoursAndRefusesUnknownExtensions) {
  const std::string in = tempPath("col.off");
  std::ofstream(in) << "COFF\n3 1 0\n0 0 0 255 0 0 255\n1 0 0 0 255 0 255\n0 1 0 0 0 255 255\n3 0 1 2\n";
  for (const char* ext : {"m", "ply", "off"}) {
    SCOPED_TRACE(ext);
    const std::string out = tempPath((std::string("col_out.") + ext).c_str()), back = tempPath("col_back.off");
    ASSERT_EQ(0, meshtool("convert " + in + " " + out).status);
    ASSERT_EQ(0, meshtool("convert " + out + " " + back).status);
    EXPECT_EQ(sortedVertexLines(slurp(back)),
              (std::vector<std::string>{"0 0 0 1 0 0", "0 1 0 0 0 1", "1 0 0 0 1 0"}));
    std::remove(out.c_str());
    std::remove(back.c_str());
  }
  ToolRun unknown = meshtool("convert " + in + " " + tempPath("col.xyz"));
  EXPECT_EQ(2, unknown.status);
  EXPECT_NE(std::string::npos, unknown.err.find("unknown output extension (known: .m .obj .ply .stl .off)")) << unknown.err;
  std::remove(in.c_str());
}

}  // namespace
