#pragma once
// Fast scanning of the numbers in .m records. scanRecord accepts and rejects
// what the C library's sscanf accepts and rejects for the same format, so the
// reader keeps the exact behaviour of the text format without sscanf's cost.

// Scans str as sscanf(str, "<keyword> %d %lf ...") would: the keyword must
// match literally, then each letter of conversions reads one number, 'd' an
// int into ints[] and 'f' a double (as %lf or %g) into doubles[], in order.
// Returns the number of conversions that succeeded. Unlike sscanf, an integer
// outside the range of int is not converted (sscanf would wrap it silently).
int scanRecord(const char* str, const char* keyword, const char* conversions, int* ints,
               double* doubles);

// Reads one double at s as %lf does (leading white space skipped); on success
// stores it in value and returns the position after it, otherwise null.
const char* scanDouble(const char* s, double& value);

// Reads one int at s as %d does; null when there is none or it does not fit.
const char* scanInt(const char* s, int& value);

// The vertex-id tokens of "Face " and "f " lines: a run of decimal digits that
// must end at white space or the end of the line. With slashes (the "f " form)
// a '-' may come first (a relative index, given as a negative value), and the
// digits may be followed by a run of digits, '-' and '/' (texture and normal
// indices), which is blanked in place and ignored.
enum class TokenStatus {
  ok,          // value holds the id
  end,         // no token left on the line
  badEnd,      // the token ran into another character; it was skipped
  outOfRange,  // the digits do not fit an int; the token was skipped
};

// Scans the token at s (leading white space skipped); returns the position
// after it, which is past the offending text for badEnd.
char* scanFaceToken(char* s, bool slashes, int& value, TokenStatus& status);
