#pragma once
// Attribute strings of mesh records: "key" and "key=value" pairs separated by
// single blanks, where a value is "(...)", "\"...\"" or a word.

// Walks the pairs of an attribute string. A pair that breaks the syntax ends
// the walk with a warning, so the pairs after it are not seen.
class AttributeIterator {
 public:
  explicit AttributeIterator(const char* str) : str_(str), s_(str) {}
  // Moves to the next pair and gives its key and value (valueLength 0 and
  // value just past the key when the pair has no value); false at the end.
  bool next(const char*& key, int& keyLength, const char*& value, int& valueLength);

 private:
  bool fail(const char* rest);  // dumps the string and ends the walk

  const char* str_;  // the whole string, for messages
  const char* s_;    // the next pair, or null once the walk has ended
};

// The value of the first pair whose key is key, in the formatting ring (valid
// for ten more formatting calls); "" for a pair without value; null when the
// string is null or has no such pair.
const char* attributeValue(const char* str, const char* key);

// str with the first pair of key replaced in place: removed when value is
// null, "key" alone when value is "", "key=value" otherwise; appended when no
// pair has the key. Null when the result is empty. The result lives in the
// formatting ring and is cut to the ring's buffer size.
const char* updateAttribute(const char* str, const char* key, const char* value);
