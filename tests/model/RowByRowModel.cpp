// RowByRowModel.cpp: the edits, every row checked against every name.
#include "model/RowByRowModel.h"

#include <optional>
#include <string_view>
#include <vector>

#include "model/EntryRecognitionModel.h"
#include "model/TextLines.h"

namespace quarnel::test {
namespace {

struct ModelRow {
  std::u16string text;
  std::u16string address;  // empty for a line that is no entry
  std::u16string host;
  bool removed = false;
};

std::vector<ModelRow> ModelRowsOf(const std::string& bytes) {
  std::vector<ModelRow> rows;
  for (std::u16string& line : DecodeTextLines(bytes)) {
    ModelRow row;
    if (auto entry = ModelRecognizeEntry(line)) {
      row.address = std::move(entry->address);
      row.host = std::move(entry->host);
    }
    row.text = std::move(line);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ModelBytesOf(const std::vector<ModelRow>& rows, const Lines& appended = {}) {
  Lines lines;
  for (const ModelRow& row : rows) {
    if (!row.removed) lines.push_back(row.text);
  }
  lines.insert(lines.end(), appended.begin(), appended.end());
  return EncodeTextLines(lines);
}

bool ModelSameHost(const ModelRow& row, const std::u16string& host) {
  return !row.removed && !row.host.empty() && ModelSameHostName(row.host, host);
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool IsHexDigit(char16_t unit) {
  return IsDigit(unit) || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}

// `text` cut at every `separator`, empty pieces kept.
std::vector<std::u16string_view> PiecesOf(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string_view> pieces;
  for (;;) {
    const size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::u16string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

// Four decimal parts of one to three digits, each at most 255, between dots.
bool IsIpv4(std::u16string_view text) {
  const auto parts = PiecesOf(text, u'.');
  if (parts.size() != 4) return false;
  for (std::u16string_view part : parts) {
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char16_t unit : part) {
      if (!IsDigit(unit)) return false;
      value = value * 10 + (unit - u'0');
    }
    if (value > 255) return false;
  }
  return true;
}

// How many 16-bit groups the colon-separated `groups` stand for (an IPv4 address, where
// `ipv4_last` allows one as the last, for two); nothing when one is neither one to four hex
// digits nor that.
std::optional<size_t> GroupCount(std::u16string_view groups, bool ipv4_last) {
  if (groups.empty()) return 0;
  const auto pieces = PiecesOf(groups, u':');
  size_t count = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::u16string_view piece = pieces[i];
    if (ipv4_last && i + 1 == pieces.size() && IsIpv4(piece)) {
      count += 2;
      continue;
    }
    if (piece.empty() || piece.size() > 4) return std::nullopt;
    for (char16_t unit : piece) {
      if (!IsHexDigit(unit)) return std::nullopt;
    }
    ++count;
  }
  return count;
}

// Eight groups, or fewer around one "::" that stands for at least one group of zeros.
bool IsIpv6(std::u16string_view text) {
  const size_t gap = text.find(u"::");
  if (gap == std::u16string_view::npos) return GroupCount(text, true) == size_t{8};
  const std::u16string_view after = text.substr(gap + 2);
  if (after.find(u"::") != std::u16string_view::npos) return false;
  // ":::" leaves a ":" on one side, which makes an empty group there.
  const auto before_count = GroupCount(text.substr(0, gap), false);
  const auto after_count = GroupCount(after, true);
  return before_count && after_count && *before_count + *after_count <= 7;
}

// The host names of an entry row that the resolver reads: its first host name, then the words
// (between blanks, tabs, VT and FF) after the address and the word that holds the first name, up
// to the first "#"; the first 9 of them.
std::vector<std::u16string> ReadNamesOf(const ModelRow& row) {
  const std::u16string_view before_comment =
      std::u16string_view(row.text).substr(0, row.text.find(u'#'));
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t unit : before_comment) {
    if (unit == u' ' || unit == u'\t' || unit == u'\v' || unit == u'\f') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += unit;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  std::vector<std::u16string> names = {row.host};
  for (size_t i = 2; i < words.size(); ++i) names.push_back(words[i]);
  if (names.size() > 9) names.resize(9);
  return names;
}

// Whether the row maps `host` to the resolver: an entry whose address is an IPv4 or IPv6
// address, with `host` among the names that the resolver reads.
bool MapsHost(const ModelRow& row, const std::u16string& host) {
  if (row.address.empty() || !(IsIpv4(row.address) || IsIpv6(row.address))) return false;
  for (const std::u16string& name : ReadNamesOf(row)) {
    if (ModelSameHostName(name, host)) return true;
  }
  return false;
}

// The row without its mark when it is a disabled entry of `host`: "#", at most one blank or tab,
// then an entry whose host is `host`.
std::optional<std::u16string> EnabledText(const ModelRow& row, const std::u16string& host) {
  if (!row.text.starts_with(u'#')) return std::nullopt;
  std::u16string rest = row.text.substr(1);
  if (rest.starts_with(u' ') || rest.starts_with(u'\t')) rest.erase(0, 1);
  const auto entry = ModelRecognizeEntry(rest);
  if (!entry || !ModelSameHostName(entry->host, host)) return std::nullopt;
  return rest;
}

bool HasUnpairedSurrogate(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ModelAdd(const std::string& hosts, const std::u16string& address,
                     const std::u16string& host) {
  std::vector<ModelRow> rows = ModelRowsOf(hosts);
  bool placed = false;
  for (ModelRow& row : rows) {
    if (!ModelSameHost(row, host)) continue;
    if (!placed) {
      row.text = address + u" " + host;
      placed = true;
    } else {
      row.removed = true;
    }
  }
  return ModelBytesOf(rows, placed ? Lines{} : Lines{address + u" " + host});
}

std::string ModelRemove(const std::string& hosts, const std::u16string& host) {
  std::vector<ModelRow> rows = ModelRowsOf(hosts);
  for (ModelRow& row : rows) {
    if (ModelSameHost(row, host)) row.removed = true;
  }
  return ModelBytesOf(rows);
}

std::string ModelReplaceAddress(const std::string& hosts, const std::u16string& old_address,
                                const std::u16string& new_address) {
  std::vector<ModelRow> rows = ModelRowsOf(hosts);
  for (ModelRow& row : rows) {
    if (row.address.empty() || row.address != old_address) continue;
    const size_t begin = row.text.find(row.address);
    row.text.replace(begin, row.address.size(), new_address);
  }
  return ModelBytesOf(rows);
}

std::string ModelDisable(const std::string& hosts, const std::u16string& host) {
  std::vector<ModelRow> rows = ModelRowsOf(hosts);
  for (ModelRow& row : rows) {
    if (ModelSameHost(row, host)) row.text = u"# " + row.text;
  }
  return ModelBytesOf(rows);
}

std::optional<std::string> ModelEnable(const std::string& hosts, const std::u16string& host) {
  std::vector<ModelRow> rows = ModelRowsOf(hosts);
  if (HasUnpairedSurrogate(host)) return hosts;
  bool active = false, disabled = false;
  for (const ModelRow& row : rows) {
    active = active || MapsHost(row, host);
    disabled = disabled || EnabledText(row, host);
  }
  if (active && disabled) return std::nullopt;
  for (ModelRow& row : rows) {
    if (auto enabled = EnabledText(row, host)) row.text = std::move(*enabled);
  }
  return ModelBytesOf(rows);
}

std::string ModelAddFromFile(const std::string& hosts, const std::string& entry_file) {
  std::vector<ModelRow> rows = ModelRowsOf(hosts);
  Lines pending;
  for (const std::u16string& line : DecodeTextLines(entry_file)) {
    const auto pair = ModelRecognizeEntry(line);
    if (!pair) continue;
    bool placed = false;
    for (ModelRow& row : rows) {
      if (!ModelSameHost(row, pair->host)) continue;
      if (!placed) {
        row.text = pair->address + u" " + pair->host;
        placed = true;
      } else {
        row.removed = true;
      }
    }
    if (!placed) pending.push_back(pair->address + u" " + pair->host);
  }
  return ModelBytesOf(rows, pending);
}

std::string ModelRemoveFromFile(const std::string& hosts, const std::string& entry_file) {
  std::vector<std::u16string> names;
  for (const std::u16string& line : DecodeTextLines(entry_file)) {
    if (auto name = ModelEntryFileHostName(line)) names.push_back(*name);
  }
  std::vector<ModelRow> rows = ModelRowsOf(hosts);
  for (ModelRow& row : rows) {
    for (const std::u16string& name : names) {
      if (ModelSameHost(row, name)) row.removed = true;
    }
  }
  return ModelBytesOf(rows);
}

std::string ModelTextCopy(const std::string& text) {
  return EncodeTextLines(DecodeTextLines(text));
}

}  // namespace quarnel::test
