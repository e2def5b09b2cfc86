#include "app/DroppedFiles.h"

#include <cstring>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded; a '%' without two hex digits after it stays as it is.
std::string percentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    int hi, lo;
    if (s[i] == '%' && i + 2 < s.size() && (hi = hexValue(s[i + 1])) >= 0 && (lo = hexValue(s[i + 2])) >= 0) {
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The path of one line, or empty when it names no local file.
std::string pathOf(const std::string& line) {
  if (line.empty() || line[0] == '#') return std::string();
  static const char kFile[] = "file:";
  if (line.compare(0, 5, kFile) == 0) {
    std::string rest = line.substr(5);
    // file:///path, file://host/path, or file:/path.
    if (rest.compare(0, 2, "//") == 0) {
      std::size_t slash = rest.find('/', 2);
      if (slash == std::string::npos) return std::string();
      rest = rest.substr(slash);
    }
    return percentDecoded(rest);
  }
  // Another scheme ("http://...") names no local file.
  std::size_t colon = line.find("://");
  if (colon != std::string::npos && line.find('/') > colon) return std::string();
  return line;
}

}  // namespace

std::vector<std::string> droppedFileNames(const char* text) {
  std::vector<std::string> names;
  if (!text) return names;
  const char* p = text;
  while (*p) {
    const char* end = std::strchr(p, '\n');
    std::size_t n = end ? std::size_t(end - p) : std::strlen(p);
    std::string line(p, n);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    std::string path = pathOf(line);
    if (!path.empty()) names.push_back(path);
    p += n;
    if (*p == '\n') ++p;
  }
  return names;
}
