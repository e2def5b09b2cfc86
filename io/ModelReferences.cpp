/*
 * Finds the files that a glTF, .glb or COLLADA model names and decides whether they lie within the
 * model's folder. referencesStayInFolder loads the file, modelReferences pulls the references out
 * of its text with plain string searches instead of a full parser, and referenceStaysInFolder
 * judges them one by one until the first that leads outside. That judgement has two stages: a
 * count of folder levels on the decoded path, then a comparison of the paths with links resolved.
 */
#include "io/ModelReferences.h"

#include <limits.h>
#include <stdlib.h>

#include <cctype>
#include <fstream>
#include <iterator>

#include "io/MeshFileNames.h"

namespace {

// Percent escapes of a URI decoded, so that %2e%2e counts as "..".
std::string percentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must be present, so a stray percent sign, as in "100%", is copied unchanged.
    // Decoding is a single pass: %252e becomes %2e, not a dot.
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A letter, then letters, digits, +, - or . up to a colon. "http:" and "C:" both count, while
// "a/b:c" does not, because the slash ends the scan before the colon.
bool hasScheme(const std::string& s) {
  std::size_t i = 0;
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
    ++i;
  return i < s.size() && s[i] == ':';
}

// The JSON string that starts after the opening quote at i, its escapes
// resolved.
std::string jsonString(std::string_view text, std::size_t i) {
  std::string out;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    // Stepping over the backslash here keeps an escaped quote from ending the string in the loop
    // condition.
    const char e = text[++i];
    if (e == 'u' && i + 4 < text.size()) {
      const int code = std::stoi(std::string(text.substr(i + 1, 4)), nullptr, 16);
      out += code < 128 ? char(code) : '?';
      i += 4;
    } else {
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
  }
  return out;
}

std::string xmlText(std::string_view text) {
  std::string out(text);
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  // &amp; must come last: were it replaced first, "&amp;lt;" would turn into "&lt;" and then
  // wrongly into "<".
  for (const auto& [entity, plain] : entities)
    for (std::size_t at = out.find(entity); at != std::string::npos; at = out.find(entity, at + 1))
      out.replace(at, std::string(entity).size(), plain);
  // Leading and trailing white space is not part of the path.
  const std::size_t first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::vector<std::string> modelReferences(std::string_view text, bool collada) {
  std::vector<std::string> found;
  if (collada) {
    const std::string_view open = "<init_from>", close = "</init_from>";
    for (std::size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at + 1)) {
      const std::size_t start = at + open.size(), end = text.find(close, start);
      if (end == std::string_view::npos) break;
      found.push_back(xmlText(text.substr(start, end - start)));
    }
    return found;
  }
  for (std::size_t at = text.find("\"uri\""); at != std::string_view::npos; at = text.find("\"uri\"", at + 1)) {
    std::size_t i = at + 5;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // The text "uri" may also be a value; only a key is followed by a colon.
    if (i >= text.size() || text[i] != ':') continue;
    ++i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '"') found.push_back(jsonString(text, i + 1));
  }
  return found;
}

bool referenceStaysInFolder(const std::string& reference, const std::string& folder) {
  if (reference.compare(0, 5, "data:") == 0) return true;
  // Decoded before it is split, so that an encoded slash or dot counts in the walk below.
  const std::string path = percentDecoded(reference);
  if (path.empty()) return true;
  if (hasScheme(path) || path[0] == '/' || path[0] == '\\') return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    // The depth may not drop below zero even for a moment: "a/../b" goes 1, 0, 1 and stays,
    // "a/../../b" reaches -1 and leaves.
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  // A link inside the folder may still lead out of it.
  char base[PATH_MAX], target[PATH_MAX];
  const std::string joined = (folder.empty() ? std::string(".") : folder) + "/" + path;
  // realpath fails for a path that does not exist; the level count alone then decides.
  if (!realpath(folder.empty() ? "." : folder.c_str(), base) || !realpath(joined.c_str(), target)) return true;
  // The closing slash keeps a sibling with a longer name apart: /m/ab/x does not start with /m/a/.
  const std::string b = std::string(base) + "/";
  return std::string(target).compare(0, b.size(), b) == 0;
}

bool referencesStayInFolder(const char* name, std::string& error) {
  const std::string ext = lowerExtension(name);
  if (ext != "gltf" && ext != "glb" && ext != "dae") return true;
  std::ifstream is(name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  const std::string file(name);
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash == 0 ? 1 : slash);
  for (const std::string& reference : modelReferences(text, ext == "dae")) {
    if (referenceStaysInFolder(reference, folder)) continue;
    error = "it refers to a file outside its folder: " + reference;
    return false;
  }
  return true;
}
