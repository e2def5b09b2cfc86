/*
 * Keeps at most one owned string per record address, in a map made by the first non-null set; null
 * text removes the entry.
 */
#include "utils/Mesh_RecordStrings.h"

#include "utils/Mesh_Hh.h"

RecordStrings::~RecordStrings() {
  if (!map_) return;
  for (auto& entry : *map_) delete[] entry.second;
  delete map_;
}

void RecordStrings::clear() {
  if (!map_) return;
  for (auto& entry : *map_) delete[] entry.second;
  map_->clear();
}

void RecordStrings::set(const void* record, const char* text) {
  if (!text) {
    if (!map_) return;
    auto it = map_->find(record);
    if (it == map_->end()) return;
    delete[] it->second;
    map_->erase(it);
    return;
  }
  if (!map_) map_ = new std::unordered_map<const void*, char*>;
  char*& slot = (*map_)[record];
  // Made before the old string is deleted, so text may point into it.
  char* copy = newString(text);
  delete[] slot;
  slot = copy;
}
