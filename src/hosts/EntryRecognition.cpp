// EntryRecognition.cpp: entry recognition, by hand-written rules for plain lines and by the
// patterns for the others; an entry-file line's name the same way.
#include "hosts/EntryRecognition.h"

#include <bit>
#include <cstdint>

#include "files/LineBreaks.h"

#include "text/Ascii.h"
#include "text/EightBytes.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Addresses of more groups go to the engine, whose JIT stack grows with every group.
constexpr size_t kPlainColonLimit = 8;

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }
bool IsWord(char byte) {
  return IsDigit(byte) || IsAsciiLower(byte) || IsAsciiUpper(byte) || byte == '_';
}

// IsDottedQuad and ColonAddress are the address of HostsPatterns.cpp written out by hand, the fast
// path for plain lines; EntryRecognition.PlainLinesTakeTheAddressesThatAddressPatternTakes and
// the entry fuzzer hold them against the patterns.

// Whether `token` is all of "\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}".
bool IsDottedQuad(std::string_view token) {
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos == token.size() || token[pos] != '.') return false;
      ++pos;
    }
    const size_t start = pos;
    while (pos < token.size() && pos - start < 3 && IsDigit(token[pos])) ++pos;
    if (pos == start) return false;
  }
  return pos == token.size();
}

enum class Verdict { kYes, kNo, kAskTheEngine };

// Whether `token` is all of "(\w{0,4}:\w{0,4})+": word runs between colons, at most 4 before the
// first colon and after the last, at most 8 (the end of one group and the start of the next)
// between two colons.
Verdict ColonAddress(std::string_view token) {
  size_t colons = 0, run = 0;
  for (char byte : token) {
    if (byte == ':') {
      if (run > (colons == 0 ? 4u : 8u)) return Verdict::kNo;
      ++colons;
      run = 0;
    } else if (IsWord(byte)) {
      ++run;
    } else {
      return Verdict::kNo;
    }
  }
  if (colons == 0 || run > 4) return Verdict::kNo;
  return colons > kPlainColonLimit ? Verdict::kAskTheEngine : Verdict::kYes;
}

// HostTokenPattern's word of a line of plain bytes, trimmed: blanks, then a run of anything but
// blanks and "#".
std::optional<std::string_view> PlainHostToken(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  const size_t begin = pos;
  while (pos < line.size() && !IsPlainBlank(line[pos]) && line[pos] != '#') ++pos;
  if (pos == begin) return std::nullopt;
  return line.substr(begin, pos - begin);
}

}  // namespace

bool EntryRecognizer::Decode(std::string_view line) {
  scratch_.clear();
  return DecodeUtf8Strict(line, scratch_);
}

std::optional<EntrySpans> EntryRecognizer::RecognizeByEngine(std::string_view line) {
  if (!Decode(line)) return std::nullopt;
  const auto matched = EntryPattern().Match(scratch_);
  if (!matched) return std::nullopt;
  const auto pieces = SplitEntry(*matched);
  if (!pieces) return std::nullopt;
  return EntrySpans{Utf8SpanOf(line, scratch_, pieces->first),
                    Utf8SpanOf(line, scratch_, pieces->second)};
}

namespace {

bool IsControlButTab(char byte) { return static_cast<uint8_t>(byte) < 0x20 && byte != '\t'; }

// Where the first control character but tab stands in `text` from `pos` on, or its size. Eight
// bytes at a time: a byte below 0x20 is one whose high bit stays clear once 0x60 is added to its
// low seven bits (no carry crosses a byte), and a tab is let through.
size_t NextControlButTab(std::string_view text, size_t pos) {
  for (; pos + sizeof(uint64_t) <= text.size(); pos += sizeof(uint64_t)) {
    const uint64_t word = LoadEightBytes(text.data() + pos);
    const uint64_t controls = ~(((word & EachByte(0x7F)) + EachByte(0x60)) | word) &
                              EachByte(0x80) & ~ZeroBytes(word ^ EachByte('\t'));
    if (controls != 0) return pos + static_cast<size_t>(std::countr_zero(controls)) / 8;
  }
  while (pos < text.size() && !IsControlButTab(text[pos])) ++pos;
  return pos;
}

}  // namespace

bool HasPlainBytes(std::string_view line) {
  return line.size() <= kPlainLineLimit && NextControlButTab(line, 0) == line.size();
}

size_t PlainLineEnd(std::string_view text, size_t start, bool& plain) {
  // CR and LF are control characters too: the first one found ends a line of plain bytes.
  const size_t control = NextControlButTab(text, start);
  size_t end = control;
  if (control != text.size() && !IsLineBreakByte(text[control])) end = LineEnd(text, control);
  plain = end == control && end - start <= kPlainLineLimit;
  return end;
}

std::optional<EntrySpans> EntryRecognizer::Recognize(std::string_view line) {
  if (HoldsUnpaired(line)) return std::nullopt;
  if (!HasPlainBytes(line)) return RecognizeByEngine(line);
  return RecognizePlain(line);
}

std::optional<EntrySpans> EntryRecognizer::RecognizePlain(std::string_view line) {
  // "^\s*": the address is the first word, all of it, since "\s+" must follow it.
  size_t pos = 0;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  const size_t address_begin = pos;
  while (pos < line.size() && !IsPlainBlank(line[pos])) ++pos;
  const std::string_view address = line.substr(address_begin, pos - address_begin);
  const Verdict verdict = IsDottedQuad(address) ? Verdict::kYes : ColonAddress(address);
  if (verdict == Verdict::kNo) return std::nullopt;
  if (verdict == Verdict::kAskTheEngine) return RecognizeByEngine(line);
  // "\s+[^#\s]+": blanks, then the host name up to a blank or "#". Trimming and splitting the
  // match give back the same two words, as "." matches every character of a plain line.
  const size_t address_end = pos;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  if (pos == address_end || pos == line.size() || line[pos] == '#') return std::nullopt;
  const size_t host_begin = pos;
  while (pos < line.size() && !IsPlainBlank(line[pos]) && line[pos] != '#') ++pos;
  return EntrySpans{address, line.substr(host_begin, pos - host_begin)};
}

AddressEntryFinder::AddressEntryFinder(const TextBytes& text, std::string_view address)
    : text_(&text), address_(address), recognizer_(text) {
  const Verdict verdict = IsDottedQuad(address) ? Verdict::kYes : ColonAddress(address);
  kind_ = verdict == Verdict::kYes  ? Kind::kWhereHostFollows
          : verdict == Verdict::kNo ? Kind::kNoEntry
                                    : Kind::kAskTheRecognizer;
}

std::string_view AddressEntryFinder::Find(std::string_view line) {
  // The first word, as Recognize takes it: the address where it is all of it.
  size_t pos = 0;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  const size_t address_begin = pos;
  if (line.size() - address_begin <= address_.size()) return {};
  const std::string_view word = line.substr(address_begin, address_.size());
  pos = address_begin + address_.size();
  if (word != address_ || !IsPlainBlank(line[pos])) return {};
  switch (kind_) {
    case Kind::kNoEntry:
      return {};
    case Kind::kAskTheRecognizer: {
      const auto entry = recognizer_.Recognize(line);
      return entry && entry->address == address_ ? entry->address : std::string_view();
    }
    case Kind::kWhereHostFollows:
      break;
  }
  if (text_->HoldsUnpaired(line)) return {};
  // "\s+[^#\s]+": blanks, then a host name, which "#" may not start.
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  if (pos == line.size() || line[pos] == '#') return {};
  return word;
}

std::optional<std::string_view> EntryRecognizer::EntryFileHostName(std::string_view line) {
  if (HoldsUnpaired(line)) return std::nullopt;
  if (HasPlainBytes(line)) {
    // In a line of plain bytes every match of the entry pattern is an entry.
    if (const auto entry = Recognize(line)) return entry->host;
    return PlainHostToken(line);
  }
  if (!Decode(line)) return std::nullopt;
  if (const auto matched = EntryPattern().Match(scratch_)) {
    const auto pieces = SplitEntry(*matched);
    if (!pieces) return std::nullopt;
    return Utf8SpanOf(line, scratch_, pieces->second);
  }
  const auto token = HostTokenPattern().Match(scratch_);
  if (!token) return std::nullopt;
  const std::u16string_view name = TrimControls(*token);
  if (name.empty()) return std::nullopt;
  return Utf8SpanOf(line, scratch_, name);
}

std::u16string_view TrimControls(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

std::optional<std::pair<std::u16string_view, std::u16string_view>> SplitEntry(
    std::u16string_view matched) {
  const auto pieces = FieldSplitPattern().Split(TrimControls(matched));
  if (pieces.size() < 2 || pieces[1].empty()) return std::nullopt;
  return std::make_pair(pieces[0], pieces[1]);
}

}  // namespace quarnel
