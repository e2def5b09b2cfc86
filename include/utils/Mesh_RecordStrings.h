#pragma once
// The attribute strings of one kind of mesh record, kept beside the records:
// most records have none, so the records carry no field for them. A record's
// string goes when the record does.

#include <cstddef>
#include <unordered_map>

class RecordStrings {
 public:
  constexpr RecordStrings() = default;
  ~RecordStrings();
  RecordStrings(const RecordStrings&) = delete;
  RecordStrings& operator=(const RecordStrings&) = delete;

  const char* get(const void* record) const {
    if (!map_ || map_->empty()) return nullptr;
    auto it = map_->find(record);
    return it == map_->end() ? nullptr : it->second;
  }
  // A copy of text becomes the record's string; null removes it.
  void set(const void* record, const char* text);
  void drop(const void* record) {
    if (map_ && !map_->empty()) set(record, nullptr);
  }
  std::size_t num() const { return map_ ? map_->size() : 0; }

 private:
  // Made on first use, so that the table is constant-initialised and outlives
  // every mesh.
  std::unordered_map<const void*, char*>* map_ = nullptr;
};

// A record's string: string() reads it (null when none), setString(text)
// replaces it with a copy of text (null removes it). dropString(r) forgets
// the string of a record that goes.
#define MESH_RECORD_STRING(Class)                                                 \
  static RecordStrings strings;                                                   \
  const char* string() const { return strings.get(this); }                       \
  void setString(const char* text) { strings.set(this, text); }                  \
  static void dropString(const Class* r) { strings.drop(r); }
