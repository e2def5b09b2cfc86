// Attribute strings: walking, looking up and updating key=value pairs.

#include "utils/Mesh_Attributes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "utils/Mesh_Hh.h"

namespace {

// Values start with a digit or a character from 'A' to 'z'; anything else
// after '=' (a sign, a point, a blank) breaks the pair syntax.
bool startsWord(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'z'); }

// k is not terminated at kl, so the lengths must agree too; without that test a pair "u" would
// match the key "uv".
bool sameKey(const char* k, int kl, const char* key) {
  return int(std::strlen(key)) == kl && !std::strncmp(k, key, size_t(kl));
}

void appendPair(std::string& out, const char* k, int kl, const char* v, int vl) {
  if (!out.empty()) out += ' ';
  out.append(k, size_t(kl));
  if (vl) {
    out += '=';
    out.append(v, size_t(vl));
  }
}

}  // namespace

// Clearing s_ ends the walk: later calls of next return false at once.
bool AttributeIterator::fail(const char* rest) {
  std::fprintf(stderr, "str = %s\n", str_);
  std::fprintf(stderr, "s+nch+1 = %s\n", rest);
  s_ = nullptr;
  return false;
}

// Yields one pair per call as pointers into the string, so neither key nor value is terminated and
// the lengths must be used. From "rgb=(1 0 0) cusp" the first call gives rgb with the 7 characters
// "(1 0 0)", the second gives cusp with length 0, and the third returns false.
bool AttributeIterator::next(const char*& key, int& keyLength, const char*& value,
                             int& valueLength) {
  const char* s = s_;
  if (!s || !*s) return false;
  int nch = int(std::strcspn(s, " ="));
  if (!nch) {
    assertw(nch);
    std::fprintf(stderr, "str = %s\n", str_);
    std::fprintf(stderr, "s = %s\n", s);
    s_ = nullptr;
    return false;
  }
  key = s;
  keyLength = nch;
  const char* end = s + nch;
  if (*end == '=') {
    const char* v = end + 1;
    const char* send = nullptr;  // end of the value, null when it is malformed
    if (*v == '(' || *v == '"') {
      const char* close = std::strchr(v + 1, *v == '(' ? ')' : '"');
      if (close) {
        send = close + 1;
      } else if (*v == '(') {
        reportAssertion(-1, "assertv(str_chr(s+nch+2,')'))", __FILE__, __LINE__);
      } else {
        reportAssertion(-1, "assertv(str_chr(s+nch+2,'\"'))", __FILE__, __LINE__);
      }
    } else if (startsWord(*v)) {
      send = v + std::strcspn(v, " ");
    }
    if (!send) {
      assertw(send);
      return fail(v);
    }
    end = send;
    value = v;
    valueLength = int(end - v);
  } else {
    value = end;
    valueLength = 0;
  }
  // Just one blank is skipped, so a second one in a row makes the next key empty and stops the
  // walk with a report.
  s_ = *end == ' ' ? end + 1 : end;
  return true;
}

// The first matching pair wins. A key without a value yields an empty string, not null, so callers
// can test for mere presence.
const char* attributeValue(const char* str, const char* key) {
  AttributeIterator it(str);
  const char *k, *v;
  int kl, vl;
  while (it.next(k, kl, v, vl))
    if (sameKey(k, kl, key)) return formatString("%.*s", vl, v);
  return nullptr;
}

// Rebuilds the string pair by pair, keeping the order. On "a=1 b=2" with key a, value 3 gives "a=3
// b=2" and a null value gives "b=2"; a key not found is appended.
const char* updateAttribute(const char* str, const char* key, const char* value) {
  std::string out;
  int replaced = 0;
  AttributeIterator it(str);
  const char *kb, *vb;
  int kl, vl;
  while (it.next(kb, kl, vb, vl)) {
    if (!sameKey(kb, kl, key)) {
      appendPair(out, kb, kl, vb, vl);
      continue;
    }
    bool duplicate = replaced > 0;
    assertw(!replaced++);
    if (duplicate) {
      std::fprintf(stderr, "str = %s\n", str);
      std::fprintf(stderr, "kb = %s\n", kb);
      std::fprintf(stderr, "kl = %d\n", kl);
      std::fprintf(stderr, "vb = %s\n", vb);
      std::fprintf(stderr, "vl = %d\n", vl);
      std::fprintf(stderr, "key = %s\n", key);
      std::fprintf(stderr, "val = %s\n", value ? value : "(null)");
      assertnever();
      continue;  // the duplicate pair is dropped
    }
    if (value) appendPair(out, key, kl, value, int(std::strlen(value)));
  }
  if (!replaced && value) appendPair(out, key, int(std::strlen(key)), value, int(std::strlen(value)));
  // Removing the last pair gives null rather than an empty string.
  if (out.empty()) return nullptr;
  return formatString("%s", out.c_str());
}
