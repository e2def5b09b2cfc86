#pragma once
// Walking the lines and words of a text mesh file held in memory, and reading
// numbers out of the words, for the own readers of the simple formats.

#include <cstddef>
#include <string_view>
#include <vector>

// The lines of a text, one at a time, each cut at a comment character when
// one is given; blank lines are skipped.
class TextLines {
 public:
  TextLines(std::string_view text, char comment) : text_(text), comment_(comment) {}

  // The next line that holds a word, split into its words; false at the end.
  bool next(std::vector<std::string_view>& words);
  // The number of the line next gave last, from 1.
  std::size_t lineNumber() const { return line_; }
  // The bytes not yet read.
  std::size_t left() const { return text_.size() - at_; }

 private:
  std::string_view text_;
  char comment_;
  std::size_t at_ = 0;
  std::size_t line_ = 0;
};

// The words of text, split at white space.
void splitWords(std::string_view text, std::vector<std::string_view>& words);

// A whole word as a finite number; false when it is not one.
bool parseNumber(std::string_view word, double& value);
// A whole word as a whole number in [0, 2^31); false when it is not one.
bool parseCount(std::string_view word, long long& value);
