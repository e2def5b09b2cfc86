/*
 * Tracks one read from begin through progress to end, and keeps the names, reasons and percentage
 * from which title composes its text. Results go through note, which decides whether a failure, a
 * partial read or neither is remembered.
 */
#include "app/ReadingSession.h"

#include <FL/filename.H>

#include <iostream>

bool ReadingSession::refuse(const char* name) const {
  if (!reading_) return false;
  std::cerr << "Not read: " << name << ": " << readingName_ << " is being read\n";
  return true;
}

void ReadingSession::begin(const char* name) {
  reading_ = true;
  readingName_ = name;
}

bool ReadingSession::end(const ReadResult& result) {
  reading_ = false;
  // Taken before the reset below, since a percentage of 0 or more is the sign that progress was
  // shown.
  const bool showedProgress = percent_ >= 0;
  percent_ = -1;
  if (result.usable) shownName_ = fl_filename_name(readingName_.c_str());
  note(result);
  return showedProgress;
}

bool ReadingSession::progress(double fraction) {
  // 65536 / fraction estimates the file's lines: a first report at 0.25 gives 262144 and starts
  // the display, one at 0.5 gives 131072 and does not. Once shown, later reports pass this test.
  if (percent_ < 0 && (fraction <= 0 || fraction >= 1 || 65536 / fraction < kLongReadLines)) return false;
  percent_ = fraction >= 1 ? 100 : int(fraction * 100);
  return true;
}

void ReadingSession::note(const ReadResult& result) {
  partialReason_.clear();
  if (result.usable && result.partial) {
    clearFailure();
    partialReason_ = result.reason;
  } else if (!result.complete)
    showFailure(result.file.c_str(), result.reason.c_str());
  else
    clearFailure();
}

void ReadingSession::showFailure(const char* name, const char* reason) {
  failedName_ = name;
  failedReason_ = reason;
  failedWrite_ = false;
}

void ReadingSession::showWriteFailure(const char* name, const char* reason) {
  showFailure(name, reason);
  failedWrite_ = true;
}

void ReadingSession::noteWritten() {
  // A read failure stays, as a successful write says nothing about it.
  if (failedWrite_) clearFailure();
}

void ReadingSession::clearFailure() {
  failedName_.clear();
  failedReason_.clear();
  failedWrite_ = false;
}

std::string ReadingSession::title() const {
  std::string title = "Mesh viewer";
  // The failure hides the shown name without erasing it, so the name returns once the failure is
  // cleared.
  if (!failedName_.empty())
    title += std::string(failedWrite_ ? " - cannot write " : " - cannot read ") + failedName_ + ": " + failedReason_;
  else if (!shownName_.empty())
    title += " - " + shownName_ + (partialReason_.empty() ? "" : " (read in part: " + partialReason_ + ")");
  if (percent_ >= 0)
    title += " - reading " + std::string(fl_filename_name(readingName_.c_str())) + ": " + std::to_string(percent_) +
             "%";
  return title;
}
