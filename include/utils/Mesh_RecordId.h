#pragma once
// RecordId: the id of a vertex, face or edge, which is also its key in the
// mesh's id map. The maps chain through the records and find a record by its
// id; a caller that changes an id while the record is entered (the mesh
// itself takes a record out before renumbering it) would otherwise lose it.
// So the id it was entered under is remembered aside: the map still finds
// the record by that id and validation reports the mismatch, as a map with
// keys of its own would. Setting the id back forgets it again.

#include <unordered_map>

class RecordId {
 public:
  constexpr RecordId() = default;
  operator int() const { return v_; }
  RecordId& operator=(int v) {
    if (v != v_ && v_ != 0) noteChange(v);
    v_ = v;
    return *this;
  }
  // A copy is a plain id; assigning another record's id is assigning an int.
  RecordId(const RecordId&) = default;
  RecordId& operator=(const RecordId& o) { return *this = int(o); }

  // For a record that is in no id map (taken out, to be entered anew): the
  // id changes without being remembered aside.
  void setUnentered(int v) { v_ = v; }
  // The id the record was entered under (its id, unless changed since).
  int enteredKey() const { return anyChanged() ? keyAside() : v_; }
  // The record is entered anew, taken out or released: its id is its key.
  void forgetKey() const {
    if (anyChanged()) forgetAside();
  }
  // Every record goes at once.
  static void forgetAllKeys() {
    if (changed_) changed_->clear();
  }

 private:
  static bool anyChanged() { return changed_ && !changed_->empty(); }
  void noteChange(int v);
  int keyAside() const;
  void forgetAside() const;

  int v_ = 0;
  static std::unordered_map<const RecordId*, int>* changed_;
};
