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
  void clear();  // every string goes

 private:
  // Made on first use, so that the table is constant-initialised and outlives
  // every mesh.
  std::unordered_map<const void*, char*>* map_ = nullptr;
};

// A record's attribute string, read as the record's own char* field
// (r->string, null when none) though it is kept in the class's table: an
// empty member, which takes no room in the record, that finds its record
// from its own address. setString(text) on the record replaces it with a
// copy of text (null removes it); dropString(r) forgets the string of a
// record that goes.
template <typename Class>
class StringLink {
 public:
  operator char*() const { return get(); }
  char* get() const { return const_cast<char*>(Class::strings.get(record())); }  // (c ? r->string.get() : nullptr)
  void set(const char* text) const { Class::strings.set(record(), text); }
  StringLink(const StringLink&) = delete;  // a copy would have no record
  StringLink& operator=(const StringLink&) = delete;
  constexpr StringLink() = default;

 private:
  const Class* record() const;
};

#define MESH_RECORD_STRING(Class)                                                 \
  static RecordStrings strings;                                                   \
  [[no_unique_address]] StringLink<Class> string;                                 \
  void setString(const char* text) { strings.set(this, text); }                  \
  static void dropString(const Class* r) { strings.drop(r); }

// The record of a StringLink member (defined once the record is complete).
#define MESH_RECORD_STRING_LINK(Class)                                            \
  template <>                                                                     \
  inline const Class* StringLink<Class>::record() const {                         \
    return reinterpret_cast<const Class*>(reinterpret_cast<const char*>(this) -   \
                                          offsetof(Class, string));               \
  }

// Replaces a record's string with a copy of text (null releases it).
template <typename Class>
void replaceString(const StringLink<Class>& string, const char* text) {
  string.set(text);
}
