#pragma once
// The subcommands of meshtool. Each lives in a file of its own, which also
// holds its usage line and the help of its options, and is listed once in
// the table of MeshToolMain.cpp.

class ViewerMesh;
struct ReadResult;

struct MeshToolCommand {
  const char* name;     // the first argument that selects it
  const char* usage;    // the usage line, after "usage: meshtool "
  const char* summary;  // what it does, in one line
  // Its options and arguments, a line each ("  --name  what it does\n").
  const char* options;
  // Runs with the arguments after the name; returns the exit status. A usage
  // error returns kUsageError and the caller prints the usage line.
  int (*run)(int argc, char** argv);
};

// Exit statuses: a file could not be read or written, or the command line
// was wrong.
constexpr int kDataError = 1;
constexpr int kUsageError = 2;

int runInfo(int argc, char** argv);
int runConvert(int argc, char** argv);
int runScene(int argc, char** argv);
int runRender(int argc, char** argv);
int runThumbnail(int argc, char** argv);

extern const MeshToolCommand infoCommand;
extern const MeshToolCommand convertCommand;
extern const MeshToolCommand sceneCommand;
extern const MeshToolCommand renderCommand;
extern const MeshToolCommand thumbnailCommand;

// Reads the mesh file name into mesh as the viewer's "Read mesh" does: the
// colour preset to (0.5, 0.51, 0.52), then load, which computes the normals.
// A file that cannot be opened or read (folders and devices are refused)
// prints "Bad file " and its name on standard error, and one that holds no
// vertex and no face says so in one line; both give false. A mesh read in
// part gives true with result.partial set and result.reason saying why.
bool loadLikeViewer(const char* name, ViewerMesh& mesh, ReadResult& result);
