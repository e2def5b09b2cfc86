#pragma once
// The mesh library's assertion and warning facility, its text helpers and its
// reading of integer switches (DEBUG, ASSERTABORT, ...) from the environment.

#include <cstddef>

// Reports a broken expectation on standard error. kind: -1 fatal, 0 warning
// printed every time, 1 warning printed once and counted. Returns 0 when a
// repeated kind-1 warning was suppressed, 1 otherwise. Aborts when the
// environment asks for it (ASSERTABORT, ASSERTXABORT, ASSERTWABORT).
int reportAssertion(int kind, const char* text, const char* file, int line);
// How many fatal (kind -1) reports were made so far in this process.
long fatalAssertionCount();

// The variable as a switch or level: 0 when unset or starting with 0/n/N/f/F,
// else its decimal value raised to at least 1.
int getenvInt(const char* name);

// printf into the next of ten rotating 512-byte buffers; a result stays valid
// for ten further calls. Longer texts are cut.
const char* formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf (at most 511 characters) to standard error.
void writeToError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf (at most 511 characters) to standard error, and with a "# " prefix to
// standard output as well when exactly one of the two is a terminal.
void writeNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Heap copy of a zero-terminated text (null for null); release with delete[].
char* newString(const char* text);

// Diagnostic levels read from DEBUG when the library's statics are set up:
// one for the mesh module, one for the pool module. Tests may change them.
extern int meshDebugLevel;
extern int poolDebugLevel;

template <typename T>
inline T assertValueImpl(T value, const char* text, const char* file, int line) {
  if (!value) reportAssertion(-1, text, file, line);
  return value;
}

#define assertx(expr) \
  ((expr) ? (void)0 : (void)reportAssertion(-1, "assertx(" #expr ")", __FILE__, __LINE__))
#define assertv(expr) assertValueImpl((expr), "assertv(" #expr ")", __FILE__, __LINE__)
#define assertnever(message) (void)reportAssertion(-1, "assertnever(" #message ")", __FILE__, __LINE__)
#define assertw(expr) \
  ((expr) ? (void)0 : (void)reportAssertion(0, "assertw(" #expr ")", __FILE__, __LINE__))
#define assertw1(expr) \
  ((expr) ? (void)0 : (void)reportAssertion(1, "assertw1(" #expr ")", __FILE__, __LINE__))
// A warning given as a plain sentence, printed once and counted.
#define warnOnce(message) (void)reportAssertion(1, message, __FILE__, __LINE__)
