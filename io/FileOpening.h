#pragma once
// Opening the files the viewer reads (meshes, texture files, scenes, dots,
// curves): one place decides what may be read; and what a read reports.

#include <fstream>
#include <functional>
#include <string>

class ViewerMesh;

// Why name must not be read although it may open: a folder (reading it fails
// in ways the readers do not survive) or a character or block device (one
// like /dev/zero never ends). Null for anything else; FIFOs and pipes are
// read like files once a writer is there (see openForReading).
const char* refusedForReading(const char* name);
// True when name is a FIFO (a named pipe).
bool isFifo(const char* name);

// Opens name for reading without newline translation. A file that is refused
// or cannot be opened prints "Bad file NAME" on standard error and gives
// false, with reason saying why in a few words ("it is a device", "No such
// file or directory"). A FIFO is opened without blocking and read only when a
// writer has written to it (or closed it) within a second; otherwise the
// reason is "no writer".
bool openForReading(std::ifstream& is, const char* name, std::string& reason);

// What a read took from its file. Unless `usable`, nothing was taken and what
// the reader fills is exactly as it was; `complete` when the whole file was
// read. `reason` says what went wrong first, in a few words, and `file` names
// the file it is about, both for "cannot read FILE: reason". `partial` when
// what was taken is usable but the file itself was read only in part (cut
// short, lines that could not be read): reason then says what was lost.
struct ReadResult {
  bool usable = false;
  bool complete = false;
  bool partial = false;
  std::string file;
  std::string reason;
};

// Reads the opened file result.file into mesh, through the importer when its
// name is of an exchange format, with the progress reports handed on; false,
// with the line "Cannot read NAME: reason" on standard error and the reason
// in result, when it gave nothing to show. A mesh read in part gives true
// with result.partial set, and "NAME: read in part: reason" on standard error.
bool loadMeshFile(std::ifstream& is, ViewerMesh& mesh, ReadResult& result,
                  const std::function<void(double)>& progress = nullptr);
