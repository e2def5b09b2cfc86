#pragma once
// The one way every output file is written (scenes, converted meshes,
// pictures): the text goes to a temporary file in the target's own folder,
// which is flushed to the disk and then renamed over the target. A failure at
// any step leaves the old file exactly as it was and no temporary file.
//
// What may be written: a missing name or a regular file, found by following
// links to their end. Refused, before anything is written: folders, devices,
// FIFOs, sockets, a link that leads nowhere or in a loop, and a file without
// any write permission bit (checked by the bits, so that it holds for root
// too) or one the user may not write.
//
// "-" and names that lead to an open descriptor of the process (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a link to one of them) are
// written straight to that descriptor, as a stream: a pipe works and a file
// opened for appending keeps what it held.
//
// The replacement keeps the old file's permission bits, extended attributes
// and ACLs (an attribute that cannot be copied is a warning line) and, when
// the process may, its owner; a new file gets 0666 less the umask. A file with several
// hard links is replaced under the name given: that name gets the new text,
// the other names keep the old file.

#include <functional>
#include <iosfwd>
#include <string>

// False makes every temporary file named from its creation, as on file
// systems without unnamed files; true (the default) uses unnamed ones where
// the file system has them.
extern bool safeWriterUnnamedTemporaries;

// Calls write once with a stream on the temporary file. write returns false
// when it could not produce its text. Errors of the file itself (a full disk,
// a file size limit) do not fail the stream while write runs: they are kept
// and checked once at the end, so a writer that checks its stream after every
// record sees no failure and is not stopped record by record.
// True when the target now holds exactly what write wrote; otherwise false,
// and error says why in a few words ("it is a folder", "No space left on
// device"), fit for "Cannot write NAME: " + error.
bool writeFileSafely(const char* name, const std::function<bool(std::ostream&)>& write, std::string& error);

// The same, with the line "Cannot write NAME: reason" on standard error when
// it fails.
bool writeFileSafely(const char* name, const std::function<bool(std::ostream&)>& write);
