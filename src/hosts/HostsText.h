// HostsText.h: the HOSTS file in memory as one UTF-8 buffer, walked line by line.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/LineBreaks.h"
#include "files/LineEdits.h"
#include "files/TextBytes.h"
#include "hosts/EntryRecognition.h"
#include "hosts/HostArgument.h"
#include "platform/Platform.h"
#include "text/EightBytes.h"
#include "text/HostNameSearch.h"

namespace quarnel {

// One line of the HOSTS file, as views into its text.
struct HostsLine {
  std::string_view text;     // the line, without its line break
  std::string_view address;  // an entry's address; empty for any other line
  std::string_view host;     // an entry's first host name; empty for any other line
};

// Whether something exists at HostsPath: false only where the system says that the file or its
// path is not found. Raises EFCreateError ("Cannot create file ... Access is denied") for a
// directory, which stands where the default file would be made, and EFOpenError ("Cannot open
// file ...") when the attributes cannot be read for any other reason.
bool HostsFileExists();

// The default HOSTS text, as the bytes of a file.
TextBytes DefaultHostsTextBytes();

// The HOSTS file at HostsPath and, given `version`, the file's version as it was read. Raises
// what ReadTextBytes raises.
TextBytes LoadHostsText(FileVersion* version = nullptr);

// Whether `line` is an entry whose first host name is `host`.
inline bool IsEntryOf(const HostsLine& line, const HostArgument& host) {
  return !line.host.empty() && host.MatchesName(line.host);
}

// Calls `visit(line)` with every line of `hosts`, recognized.
template <typename Visit>
void ForEachHostsLine(const TextBytes& hosts, Visit visit) {
  EntryRecognizer recognizer(hosts);
  ForEachTextLine(hosts, [&](std::string_view text, bool) {
    HostsLine line{text, {}, {}};
    if (const auto entry = recognizer.Recognize(text)) {
      line.address = entry->address;
      line.host = entry->host;
    }
    visit(line);
  });
}

// Calls `visit(line)` with the lines of `hosts` that hold the bytes of `needle`, a to z in either
// case (HostNameSearch, the questions' search), and `pass(lines)` with the runs of whole lines
// between them (from a line's start to a later line's start or the text's end, with their
// breaks), all in file order, so that the lines that cannot hold the needle are passed by without
// being looked at one by one. A needle that no line can hold (HostArgument::CanMatch, or one with
// a line break) passes every line; an empty one visits every line.
template <typename Pass, typename Visit>
void ForEachLineHolding(const TextBytes& hosts, const HostArgument& needle, Pass pass,
                        Visit visit) {
  const std::string_view text = hosts.Text();
  // Visits the line that starts at `start`; returns where the next one starts.
  const auto visit_line = [&](size_t start) {
    const size_t end = LineEnd(text, start);
    const size_t next = NextLineStart(text, end);
    visit(text.substr(start, end - start));
    return next;
  };
  const std::string& bytes = needle.Bytes();
  if (!needle.CanMatch() || bytes.find_first_of("\r\n") != std::string::npos) {
    if (!text.empty()) pass(text);
    return;
  }
  if (bytes.empty()) {
    for (size_t pos = 0; pos != text.size();) pos = visit_line(pos);
    return;
  }
  const HostNameSearch search(bytes, text);
  for (size_t pos = 0; pos != text.size();) {
    // A match lies within one line, as the needle holds no break: the line that holds it starts
    // at or after `pos`.
    const size_t match = search.NextMatch(pos);
    const size_t line_start = match == text.size() ? match : LineStart(text, match);
    if (line_start != pos) pass(text.substr(pos, line_start - pos));
    if (line_start == text.size()) break;
    pos = visit_line(line_start);
  }
}

// ForEachHostsLine for an edit that acts only on entries whose first host name or address is
// `needle`: the lines that hold its bytes are recognized and handed to `visit`
// (ForEachLineHolding), the runs of lines between them are kept in `output` whole
// (LineEdits::KeepLines) without being recognized.
template <typename Visit>
void ForEachHostsLineHolding(const TextBytes& hosts, const HostArgument& needle, LineEdits& output,
                             Visit visit) {
  EntryRecognizer recognizer(hosts);
  ForEachLineHolding(
      hosts, needle, [&output](std::string_view lines) { output.KeepLines(lines); },
      [&](std::string_view text) {
        HostsLine line{text, {}, {}};
        if (const auto entry = recognizer.Recognize(text)) {
          line.address = entry->address;
          line.host = entry->host;
        }
        visit(line);
      });
}

// What ends a word of a line of plain bytes: a blank or a tab, and for a host name "#" too.
enum class WordEnds { kAtBlanks, kAtBlanksAndHash };

// Where the word of the plain line `line` that goes on at `pos` ends: at the first byte from `pos`
// on that `ends` names, or at the line's end. Eight bytes at a time: a walk looks at a word or two
// of every line, where a loop over the bytes costs more than the rest of the look.
inline size_t PlainWordEnd(std::string_view line, size_t pos, WordEnds ends) {
  const bool hash_ends = ends == WordEnds::kAtBlanksAndHash;
  for (; pos + sizeof(uint64_t) <= line.size(); pos += sizeof(uint64_t)) {
    const uint64_t word = LoadEightBytes(line.data() + pos);
    uint64_t found = ZeroBytes(word ^ EachByte(' ')) | ZeroBytes(word ^ EachByte('\t'));
    if (hash_ends) found |= ZeroBytes(word ^ EachByte('#'));
    if (found != 0) return pos + static_cast<size_t>(std::countr_zero(found)) / 8;
  }
  while (pos < line.size() && !IsPlainBlank(line[pos]) && !(hash_ends && line[pos] == '#')) ++pos;
  return pos;
}

// Where the blanks and tabs of the plain line `line` from `pos` on end.
inline size_t PlainBlanksEnd(std::string_view line, size_t pos) {
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  return pos;
}

// What would be the first host name of `line`, a line of plain bytes (HasPlainBytes), were it an
// entry: its second word, up to a blank, a tab or "#" (as EntryRecognizer takes such a line
// apart); empty where it has none, and then it is no entry.
inline std::string_view SecondWordOfPlainLine(std::string_view line) {
  const size_t address_end = PlainWordEnd(line, PlainBlanksEnd(line, 0), WordEnds::kAtBlanks);
  const size_t begin = PlainBlanksEnd(line, address_end);
  return line.substr(begin, PlainWordEnd(line, begin, WordEnds::kAtBlanksAndHash) - begin);
}

}  // namespace quarnel
