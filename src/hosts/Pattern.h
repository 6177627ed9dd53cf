// Pattern.h: a compiled regular expression with the one set of options the program uses.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// A PCRE2 pattern over UTF-16 text: UTF mode, every Unicode line break a newline, ASCII-only
// \d \s \w, case-sensitive, "^" only at the start of the subject, empty matches never accepted.
// An engine error (its match limit, invalid UTF-16 in the subject) counts as no match. Several
// threads may match with one pattern at once.
class Pattern {
 public:
  // Compiles `source`; a pattern that does not compile is a programming error and aborts.
  explicit Pattern(std::u16string_view source);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // The whole first match in `subject`, searched from its start, or nothing.
  std::optional<std::u16string_view> Match(std::u16string_view subject) const;

  // The pieces of `subject` between the matches, searched left to right, each search starting
  // where the previous match ended. An empty subject gives no piece.
  std::vector<std::u16string_view> Split(std::u16string_view subject) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
  // Where a search writes its match: one for each Match or Split, so that several threads may
  // search with one pattern at once.
  class MatchData;
  // Where the match at `offset` lies, as [begin, end), or nothing.
  std::optional<std::pair<size_t, size_t>> Find(std::u16string_view subject, size_t offset,
                                                const MatchData& match_data) const;
};

}  // namespace quarnel
