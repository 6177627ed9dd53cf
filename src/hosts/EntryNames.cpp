// EntryNames.cpp: the words after an entry's address.
#include "hosts/EntryNames.h"

#include <cassert>

namespace quarnel {

void EntryNames(std::string_view line, std::string_view host,
                std::vector<std::string_view>& names) {
  names.clear();
  assert(host.data() >= line.data() && host.data() + host.size() <= line.data() + line.size());
  names.push_back(host);
  // The pattern may have trimmed control characters off the end of the first name's word: the
  // next name starts after the whole word.
  size_t pos = static_cast<size_t>(host.data() + host.size() - line.data());
  while (pos < line.size() && !IsEntryBlank(line[pos]) && line[pos] != '#') ++pos;
  for (;;) {
    while (pos < line.size() && IsEntryBlank(line[pos])) ++pos;
    if (pos == line.size() || line[pos] == '#') return;
    const size_t begin = pos;
    while (pos < line.size() && !IsEntryBlank(line[pos]) && line[pos] != '#') ++pos;
    names.push_back(line.substr(begin, pos - begin));
  }
}

std::optional<std::string_view> EntryComment(std::string_view line) {
  const size_t hash = line.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  std::string_view comment = line.substr(hash + 1);
  while (!comment.empty() && IsEntryBlank(comment.front())) comment.remove_prefix(1);
  while (!comment.empty() && IsEntryBlank(comment.back())) comment.remove_suffix(1);
  return comment;
}

}  // namespace quarnel
