#pragma once
// The pieces of the scene file that belong to the records: the record name
// token, the transform written row by row and the checks that keep a name
// readable. The light block and the camera line are written by their owners.

#include <iosfwd>

#include "geometry/Geometry.h"

// Longest record name that still fits the reader's 1024-byte buffers once
// "./" and an extension are added.
constexpr int kMaxRecordNameLength = 1018;

// m0 m4 m8 m12, m1 m5 m9 m13, ...: one blank after every number, two more
// after every fourth, a line feed after the sixteenth.
void writeTransformRows(std::ostream& os, const Matrix4& m);
// Reads the sixteen numbers in the same order; a number the stream cannot
// supply keeps its value. False when any was missing.
bool readTransformRows(std::istream& is, Matrix4& m);

enum class TokenRead { kOk, kEnd, kTooLong };
// Skips white space and reads one token of at most size - 1 characters into
// buf: up to the next white space, or, when it begins with a double quote, up
// to the next quote not escaped by a '\' (a quoted name may hold any byte).
// kEnd when the stream has no token (or a quote is not closed); kTooLong (buf
// then empty) when the token does not fit, leaving the rest of it unread.
TokenRead readBoundedToken(std::istream& is, char* buf, int size);

// Why a record name could not be read back from a scene file (empty, with a
// line end, or too long), or null when it can.
const char* unreadableNameReason(const char* name);
