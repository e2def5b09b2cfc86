// Number scanning for .m records, matching the C library's scanf rules.

#include "utils/Mesh_Scan.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

const char* skipBlanks(const char* s) {
  while (isBlank(*s)) s++;
  return s;
}

// Matches word (lower case) at s ignoring case; returns the position after it.
const char* matchWord(const char* s, const char* word) {
  for (; *word; word++, s++)
    if (lower(*s) != *word) return nullptr;
  return s;
}

const char* skipDigits(const char* s, bool hex) {
  while (hex ? isHexDigit(*s) : isDigit(*s)) s++;
  return s;
}

// The mantissa and exponent of a decimal or hexadecimal number, consumed the
// way scanf does: an exponent letter (and its sign) is taken even when no
// digit follows, and such a dangling exponent does not count.
const char* scanPositional(const char* s, bool hex, const char*& valueEnd) {
  const char* start = s;
  s = skipDigits(s, hex);
  // Digits on either side of the point will do: "5." and ".5" pass, a lone "." does not.
  bool digits = s != start;
  if (*s == '.') {
    const char* frac = s + 1;
    s = skipDigits(frac, hex);
    digits = digits || s != frac;
  }
  if (!digits) return nullptr;
  valueEnd = s;
  if (lower(*s) == (hex ? 'p' : 'e')) {
    s++;
    if (*s == '+' || *s == '-') s++;
    const char* exp = s;
    s = skipDigits(s, false);
    // For "2e+" the returned position lies past the sign while valueEnd stays after the 2.
    if (s != exp) valueEnd = s;
  }
  return s;
}

}  // namespace

// Returns the position after the number, or null with value left untouched when no number matches.
// The sign is taken off first and applied at the end, so "-0" gives negative zero.
const char* scanDouble(const char* s, double& value) {
  s = skipBlanks(s);
  bool negative = *s == '-';
  if (*s == '+' || *s == '-') s++;
  double v;
  char c = lower(*s);
  if (c == 'n') {
    s = matchWord(s, "nan");
    if (!s) return nullptr;
    v = NAN;
  } else if (c == 'i') {
    s = matchWord(s, "inf");
    if (!s) return nullptr;
    // After "inf" a further i commits to the long form, so "infi" fails instead of stopping after
    // three letters.
    if (lower(*s) == 'i' && !(s = matchWord(s, "inity"))) return nullptr;
    v = INFINITY;
  } else if (s[0] == '0' && lower(s[1]) == 'x') {
    const char* valueEnd;
    const char* digits = s + 2;
    const char* after = scanPositional(digits, true, valueEnd);
    if (!after) return nullptr;
    v = std::strtod(s, nullptr);  // rare: leave hexadecimal values to the library
    s = after;
  } else {
    const char* valueEnd;
    const char* after = scanPositional(s, false, valueEnd);
    if (!after) return nullptr;
    auto result = std::from_chars(s, valueEnd, v);
    // from_chars leaves v unmodified when the number is out of range; strtod supplies the
    // infinity, zero or tiny value instead.
    if (result.ec != std::errc()) v = std::strtod(s, nullptr);  // overflow, underflow
    s = after;
  }
  value = negative ? -v : v;
  return s;
}

const char* scanInt(const char* s, int& value) {
  s = skipBlanks(s);
  bool negative = *s == '-';
  if (*s == '+' || *s == '-') s++;
  if (!isDigit(*s)) return nullptr;
  long long v = 0;
  // The negative limit is one larger in size, so -2147483648 is accepted and 2147483648 is not.
  const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
  bool fits = true;
  for (; isDigit(*s); s++) {
    v = v * 10 + (*s - '0');
    if (v > limit) {
      fits = false;
      v = limit;  // keep consuming the digits without overflowing
    }
  }
  if (!fits) return nullptr;
  value = int(negative ? -v : v);
  return s;
}

// Returns how many conversions were stored; 0 also stands for a keyword that does not match. A 'd'
// fills ints and any other letter fills doubles, each in its own order: "Vertex 7 1 2 x" with
// keyword "Vertex" and "dfff" stores 7, then 1 and 2, and returns 3.
int scanRecord(const char* str, const char* keyword, const char* conversions, int* ints,
               double* doubles) {
  size_t len = std::strlen(keyword);
  if (std::strncmp(str, keyword, len) != 0) return 0;
  const char* s = str + len;
  int count = 0;
  for (; *conversions; conversions++, count++) {
    s = *conversions == 'd' ? scanInt(s, *ints++) : scanDouble(s, *doubles++);
    if (!s) break;
  }
  return count;
}

char* scanFaceToken(char* s, bool slashes, int& value, TokenStatus& status) {
  while (isBlank(*s)) s++;
  if (!*s) {
    status = TokenStatus::end;
    return s;
  }
  long long v = 0;
  bool fits = true;
  bool negative = slashes && *s == '-' && isDigit(s[1]);
  if (negative) s++;
  char* start = s;
  for (; isDigit(*s); s++) {
    v = v * 10 + (*s - '0');
    if (v > INT_MAX) {
      fits = false;
      v = INT_MAX;
    }
  }
  // Overwrites the slash part in the caller's buffer with blanks, so "5/2/-3" yields 5 and the
  // next call moves on to the next word. With "5/2x" the x remains and the token becomes badEnd.
  if (slashes && s != start && *s == '/') {
    while (*s == '/' || *s == '-' || isDigit(*s)) *s++ = ' ';
  }
  if (s == start || (*s && !isBlank(*s))) {
    while (*s && !isBlank(*s)) s++;
    status = TokenStatus::badEnd;
    return s;
  }
  status = fits ? TokenStatus::ok : TokenStatus::outOfRange;
  // An out-of-range token still stores a value, clamped to INT_MAX in size.
  value = int(negative ? -v : v);
  return s;
}
