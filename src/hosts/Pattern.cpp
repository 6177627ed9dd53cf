// Pattern.cpp: the PCRE2 wrapper: compile once, JIT where available, match and split.
#include "hosts/Pattern.h"

#include <pcre2.h>

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace quarnel {

struct Pattern::Compiled {
  pcre2_code* code = nullptr;
  bool jit = false;
};

// One pair, the whole match, is all that Find reads: PCRE2 fills as many pairs as there are and
// returns 0 for a match whose groups do not fit, which counts as found.
class Pattern::MatchData {
 public:
  MatchData() : data_(pcre2_match_data_create(1, nullptr)) {
    if (data_ == nullptr) throw std::bad_alloc();
  }
  ~MatchData() { pcre2_match_data_free(data_); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
  pcre2_match_data* get() const { return data_; }

 private:
  pcre2_match_data* data_;
};

Pattern::Pattern(std::u16string_view source) : compiled_(std::make_unique<Compiled>()) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                  PCRE2_UTF, &error_code, &error_offset, context);
  pcre2_compile_context_free(context);
  assert(compiled_->code != nullptr && "the program's own patterns always compile");
  if (compiled_->code == nullptr) std::abort();
  // The JIT is an optimisation only: every match gives the interpreter's result (Find).
  compiled_->jit = pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE) == 0;
}

Pattern::~Pattern() { pcre2_code_free(compiled_->code); }

std::optional<std::pair<size_t, size_t>> Pattern::Find(std::u16string_view subject,
                                                       size_t offset,
                                                       const MatchData& match_data) const {
  // The subject is checked for valid UTF-16: a line with an unpaired surrogate then counts as
  // not matching rather than sending the engine into undefined territory.
  const auto match = [&](uint32_t options) {
    return pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                       subject.size(), offset, PCRE2_NOTEMPTY | options, match_data.get(),
                       nullptr);
  };
  int result = match(0);
  // The JIT tries the same paths in the same order as the interpreter but runs out of other
  // resources: its 32 KiB stack ends at a line of about 1,000 "1:" groups, and it counts the
  // match limit in steps of its own. Whenever it gives up, the interpreter decides, so only the
  // interpreter's own limits ever turn a subject into no match.
  if (result < 0 && result != PCRE2_ERROR_NOMATCH && compiled_->jit) result = match(PCRE2_NO_JIT);
  if (result < 0) return std::nullopt;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_data.get());
  return std::make_pair(static_cast<size_t>(ovector[0]), static_cast<size_t>(ovector[1]));
}

std::optional<std::u16string_view> Pattern::Match(std::u16string_view subject) const {
  const auto found = Find(subject, 0, MatchData());
  if (!found) return std::nullopt;
  return subject.substr(found->first, found->second - found->first);
}

std::vector<std::u16string_view> Pattern::Split(std::u16string_view subject) const {
  std::vector<std::u16string_view> pieces;
  if (subject.empty()) return pieces;
  const MatchData match_data;
  size_t piece_start = 0;
  while (piece_start <= subject.size()) {
    const auto found = Find(subject, piece_start, match_data);
    if (!found) break;
    pieces.push_back(subject.substr(piece_start, found->first - piece_start));
    piece_start = found->second;
  }
  pieces.push_back(subject.substr(piece_start));
  return pieces;
}

}  // namespace quarnel
