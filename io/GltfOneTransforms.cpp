/*
 * Rebuilds node matrices of glTF 1.0 from the file's own JSON. The text is taken out of the binary
 * wrapper where there is one, parsed, accepted only with asset version "1.0" or "1", and then
 * walked node by node; whatever does not fit on the way gives an empty or shorter map, not an
 * error.
 */
#include "io/GltfOneTransforms.h"

#define JSON_NOEXCEPTION
#include <nlohmann/json.hpp>

#include <assimp/types.h>

#include <cstdint>
#include <cstring>

namespace {

using nlohmann::json;

// The JSON of a .gltf file, or of the content of a binary glTF 1.0 file
// ("glTF", version 1, the length of the file and of the content, format 0).
std::string_view jsonOf(std::string_view bytes) {
  if (bytes.substr(0, 4) != "glTF") return bytes;
  std::uint32_t words[4] = {0, 0, 0, 0};
  if (bytes.size() < 20) return {};
  std::memcpy(words, bytes.data() + 4, sizeof words);
  // The size test above keeps the subtraction from wrapping: a 100-byte file can hold at most 80
  // bytes of content after its 20-byte header.
  if (words[0] != 1 || words[3] != 0 || words[2] > bytes.size() - 20) return {};
  return bytes.substr(20, words[2]);
}

// n numbers of a JSON array into out; false when it is not such an array.
bool numbers(const json& node, const char* key, std::size_t n, float* out) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_array() || it->size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(*it)[i].is_number()) return false;
    out[i] = (*it)[i].get<float>();
  }
  return true;
}

}  // namespace

std::map<std::string, aiMatrix4x4> gltfOneNodeTransforms(std::string_view bytes) {
  std::map<std::string, aiMatrix4x4> transforms;
  const std::string_view text = jsonOf(bytes);
  // With exceptions turned off, text that does not parse gives a discarded value, which fails the
  // object test below.
  const json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (!doc.is_object()) return transforms;
  const auto asset = doc.find("asset");
  if (asset == doc.end() || !asset->is_object()) return transforms;
  const auto version = asset->find("version");
  if (version == asset->end() || !version->is_string()) return transforms;
  const std::string v = version->get<std::string>();
  if (v != "1.0" && v != "1") return transforms;
  const auto nodes = doc.find("nodes");
  if (nodes == doc.end() || !nodes->is_object()) return transforms;
  for (auto it = nodes->begin(); it != nodes->end(); ++it) {
    const json& node = it.value();
    if (!node.is_object() || node.contains("matrix")) continue;
    float t[3] = {0, 0, 0}, r[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
    // The single | evaluates all three calls, where || would stop at the first success and leave
    // the others at their defaults.
    const bool any = numbers(node, "translation", 3, t) | numbers(node, "rotation", 4, r) | numbers(node, "scale", 3, s);
    if (!any) continue;
    aiMatrix4x4 translation, scaling;
    aiMatrix4x4::Translation(aiVector3D(t[0], t[1], t[2]), translation);
    aiMatrix4x4::Scaling(aiVector3D(s[0], s[1], s[2]), scaling);
    // aiQuaternion takes w first, while the file has it last.
    const aiMatrix4x4 rotation(aiQuaternion(r[3], r[0], r[1], r[2]).GetMatrix());
    transforms[it.key()] = translation * rotation * scaling;
  }
  return transforms;
}
