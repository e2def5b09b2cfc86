/*
 * Splits text into words without copying: each word is a view into the caller's buffer, which must
 * outlive it. TextLines::next cuts out one line, drops its comment and passes the rest to
 * splitWords. The parsers then take single words.
 */
#include "io/TextTokens.h"

#include <charconv>
#include <cmath>

namespace {

// A line feed is not listed, because next has already cut the text there.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0'; }

}  // namespace

void splitWords(std::string_view text, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSpace(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
}

bool TextLines::next(std::vector<std::string_view>& words) {
  while (at_ < text_.size()) {
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end < text_.size() ? end + 1 : end;
    ++line_;
    // Without a comment character in the line, find gives npos and substr keeps it whole.
    if (comment_) line = line.substr(0, line.find(comment_));
    splitWords(line, words);
    if (!words.empty()) return true;
  }
  words.clear();
  return false;
}

bool parseNumber(std::string_view word, double& value) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end test refuses "12abc", and isfinite refuses "inf" and "nan", which from_chars accepts.
  return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

bool parseCount(std::string_view word, long long& value) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size() && value >= 0 && value < (1ll << 31);
}
