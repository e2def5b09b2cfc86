#pragma once
// What the main window's title tells of the files read, and the rule of one
// read at a time. The session knows no widget: the view composes the title
// from it and turns the pointer busy while a long read shows its progress.

#include <string>

#include "io/FileOpening.h"

class ReadingSession {
 public:
  // A mesh file of more lines (or, in an exchange format, more faces) than
  // this shows its progress while it is read.
  static constexpr double kLongReadLines = 200000;

  // True, with a line on standard error, while another read runs: a read
  // asked for meanwhile is refused.
  bool refuse(const char* name) const;
  // Starts the read of name; the caller has checked refuse().
  void begin(const char* name);
  // Ends the read: a usable result names its file in the title, one that is
  // not complete shows why until a read succeeds. True when the read had
  // shown its progress, which ends here.
  bool end(const ReadResult& result);
  // A progress report of the running read. The reader reports after every
  // 65 536 lines (or faces) at the earliest; a first report at a fraction that
  // puts the whole file beyond kLongReadLines starts the display. False when
  // nothing is shown.
  bool progress(double fraction);

  // A failure replaces the one shown before; only a read that succeeds (or
  // clearFailure) takes it away. A file read in part is named with why, until
  // the next read.
  void note(const ReadResult& result);
  void showFailure(const char* name, const char* reason);
  // A failed write is shown as a failure ("cannot write NAME: reason") until
  // the next read that succeeds or the next write that does (noteWritten).
  void showWriteFailure(const char* name, const char* reason);
  void noteWritten();
  void clearFailure();
  bool hasFailure() const { return !failedName_.empty(); }
  const std::string& failedName() const { return failedName_; }
  const std::string& failedReason() const { return failedReason_; }

  // The title stands for the default scene again.
  void forgetShownName() { shownName_.clear(); }
  // "Mesh viewer" with the default scene, "Mesh viewer - NAME" once NAME (a
  // scene, or the last mesh read) is shown, or "Mesh viewer - cannot read
  // NAME: reason" while a read failure is shown ("cannot write" for a write),
  // "Mesh viewer - NAME (read in
  // part: reason)" after NAME was read in part; while a long file is read,
  // " - reading NAME: N%" follows.
  std::string title() const;

  bool reading() const { return reading_; }
  const std::string& shownName() const { return shownName_; }
  // The percentage a long read shows, -1 while none is shown.
  int percent() const { return percent_; }

 private:
  std::string shownName_;    // base name of what the title names
  std::string readingName_;  // the file being read
  int percent_ = -1;
  bool reading_ = false;
  std::string failedName_;  // empty while no read failure is shown
  std::string failedReason_;
  std::string partialReason_;  // empty unless the shown file was read in part
  bool failedWrite_ = false;   // the failure shown is of a write
};
