#include "io/FileOpening.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "io/MeshImport.h"
#include "utils/Mesh_ReadStop.h"
#include "utils/Mesh_ViewerMesh.h"

const char* refusedForReading(const char* name) {
  struct stat info;
  if (stat(name, &info) != 0) return nullptr;  // opening it will say why
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device";
  return nullptr;
}

bool isFifo(const char* name) {
  struct stat info;
  return stat(name, &info) == 0 && S_ISFIFO(info.st_mode);
}

namespace {

// A FIFO opened for reading waits for a writer in open, for ever when none
// comes. Opened without blocking instead, it is watched for a second: data
// or the end of a writer's text means a writer has been there. The stream is
// then opened while the probe holds the pipe and a write end of our own keeps
// that open from waiting (the writer may have finished already); both are
// closed once the stream has the pipe, so its end comes with the writer's.
bool openFifo(std::ifstream& is, const char* name, std::string& reason) {
  const int probe = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) {
    reason = std::strerror(errno);
    return false;
  }
  pollfd watch = {probe, POLLIN, 0};
  int ready;
  do ready = poll(&watch, 1, 1000);
  while (ready < 0 && errno == EINTR);
  if (ready > 0 && (watch.revents & (POLLIN | POLLHUP))) {
    const int holder = open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (holder >= 0) {
      is.open(name, std::ios::in | std::ios::binary);
      close(holder);
    }
  }
  close(probe);
  if (is.is_open()) return true;
  reason = "no writer";
  return false;
}

}  // namespace

bool openForReading(std::ifstream& is, const char* name, std::string& reason) {
  if (const char* refused = refusedForReading(name)) {
    reason = refused;
  } else if (isFifo(name)) {
    if (openFifo(is, name, reason)) return true;
  } else {
    errno = 0;
    is.open(name, std::ios::in | std::ios::binary);
    if (is.is_open()) return true;
    reason = errno ? std::strerror(errno) : "it cannot be opened";
  }
  std::cerr << "Bad file " << name << '\n';
  return false;
}

namespace {

// The read itself, through the importer or the .m reader.
bool loadGuarded(std::ifstream& is, ViewerMesh& mesh, ReadResult& result, const std::function<void(double)>& progress) {
  // What of the file could not be read: faces cut off or unreadable in an
  // exchange format, lines lost in a .m or OBJ file. Faces the half-edge mesh
  // refuses from a file read to its end are not a loss of the read.
  std::string lost;
  if (isImportedMeshName(result.file.c_str())) {
    MeshImportReport report = importMeshReporting(result.file.c_str(), mesh, progress, &is);
    if (!report.read) {
      result.reason = report.error;
      return false;
    }
    if (report.unreadFaces > 0)
      lost = std::to_string(report.unreadFaces) + (report.unreadFaces == 1 ? " face" : " faces") +
             " cut off or unreadable";
  } else {
    mesh.readProgress = progress;
    mesh.load(is);
    mesh.readProgress = nullptr;
  }
  // A stopped read is reported by loadMeshFile, which drops what it made.
  if (readStop() != ReadStop::none) return true;
  if (mesh.numVertices() > 0 || mesh.numFaces() > 0) {
    if (mesh.lostLines.count) lost = mesh.lostLines.reason;
    if (lost.empty()) return true;
    result.partial = true;
    result.reason = lost;
    std::cerr << result.file << ": read in part: " << result.reason << '\n';
    return true;
  }
  result.reason = "it holds no vertex and no face";
  std::cerr << "Cannot read " << result.file << ": " << result.reason << '\n';
  return false;
}

}  // namespace

bool loadMeshFile(std::ifstream& is, ViewerMesh& mesh, ReadResult& result,
                  const std::function<void(double)>& progress) {
  GuardedRead guard;
  const bool loaded = loadGuarded(is, mesh, result, progress);
  if (readStop() == ReadStop::none) return loaded;
  // Stopped part-way: nothing of it is kept, and the memory goes back.
  const int vertices = mesh.numVertices();
  mesh.clearMesh();
  result.reason = readStop() == ReadStop::outOfMemory
                      ? "out of memory after " + std::to_string(vertices) + (vertices == 1 ? " vertex" : " vertices")
                      : "the read was stopped";
  std::cerr << "Cannot read " << result.file << ": " << result.reason << '\n';
  return false;
}
