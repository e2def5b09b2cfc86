#include "utils/Mesh_RecordId.h"

// Made on first use, so that it is there whatever the order of static set-up.
std::unordered_map<const RecordId*, int>* RecordId::changed_ = nullptr;

void RecordId::noteChange(int v) {
  if (!changed_) changed_ = new std::unordered_map<const RecordId*, int>;
  auto it = changed_->find(this);
  if (it == changed_->end())
    changed_->emplace(this, v_);
  else if (it->second == v)
    changed_->erase(it);
}

int RecordId::keyAside() const {
  auto it = changed_->find(this);
  return it == changed_->end() ? v_ : it->second;
}

void RecordId::forgetAside() const { changed_->erase(this); }
