// ListedLineWalk.h: the walk of an edit that acts on the entries of the host names an index holds.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "files/PieceLook.h"

#include "hosts/HostNameIndex.h"
#include "hosts/HostsText.h"

namespace quarnel {

// A line that the look at a text lets through to be recognized: one that is not of plain bytes,
// or one whose second word the index holds, numbered `number`.
struct ListedLine {
  size_t start = 0;
  size_t end = 0;  // where its line break starts, or the text ends
  bool plain = false;
  uint32_t number = HostNameIndex::kNone;
};

// Calls `take(line)` with the ListedLine of every line of `text` that starts in [`begin`, `end`)
// and is let through, in order; `begin` is a line's start. The index is asked a few lines ahead
// of the take, in the steps of HostNameIndex::Lookup, so that what a step reads was fetched from
// memory while the lines in between were looked at.
template <typename Take>
void LookForListedLines(std::string_view text, size_t begin, size_t end,
                        const HostNameIndex& names, Take take) {
  // A line looked at, not yet taken.
  struct Ahead {
    ListedLine line;
    std::string_view word;
    HostNameIndex::Lookup lookup;
  };
  // Four steps after the look (Sift, Probe, Fetch, then Find as the line is taken), each this many
  // lines after the one before: far enough for a fetch from memory to land in between, few
  // enough lines to stay in the cache.
  constexpr size_t kStepLines = 5;
  constexpr size_t kLinesAhead = 4 * kStepLines;
  std::array<Ahead, kLinesAhead> ahead;
  size_t looked = 0, taken = 0;
  const auto take_next = [&] {
    Ahead& next = ahead[taken++ % kLinesAhead];
    if (next.line.plain) {
      next.line.number = names.Find(next.word, next.lookup);
      if (next.line.number == HostNameIndex::kNone) return;
    }
    take(next.line);
  };
  // Steps 1 to 3 for the lines that many steps behind line `at`, those looked at and not yet
  // taken: each line has them in turn as the lines after it are looked at.
  const auto steps = [&](size_t at) {
    const auto behind = [&](size_t step, auto act) {
      if (at < step * kStepLines) return;
      const size_t line = at - step * kStepLines;
      if (line >= taken && line < looked) act(ahead[line % kLinesAhead].lookup);
    };
    behind(1, [&](HostNameIndex::Lookup& lookup) { names.Sift(lookup); });
    behind(2, [&](HostNameIndex::Lookup& lookup) { names.Probe(lookup); });
    behind(3, [&](HostNameIndex::Lookup& lookup) { names.Fetch(lookup); });
  };
  for (size_t start = begin; start < end;) {
    if (looked - taken == kLinesAhead) take_next();
    steps(looked);
    Ahead& next = ahead[looked++ % kLinesAhead];
    next.line = {.start = start};
    next.line.end = PlainLineEnd(text, start, next.line.plain);
    next.word = {};
    next.lookup = {};
    if (next.line.plain) {
      next.word = SecondWordOfPlainLine(text.substr(start, next.line.end - start));
      if (!next.word.empty()) next.lookup = names.Look(next.word);
    }
    start = NextLineStart(text, next.line.end);
  }
  // The lines still ahead have their steps as though more lines came.
  size_t at = looked;
  while (taken != looked) {
    if (at - taken == kLinesAhead) take_next();
    steps(at++);
  }
}

// ForEachHostsLine for an edit that acts only on entries whose first host name `names` holds:
// a line of plain bytes is visited only where its second word (SecondWordOfPlainLine) is a name
// of `names`, every other line always, all in file order; the lines passed by are kept in
// `output` in runs (LineEdits::KeepLines), unrecognized. `visit(line, number)` gets the line
// recognized and the number of its first host name in `names`, or HostNameIndex::kNone.
// A text of more than one piece of `piece_bytes` is looked at by two threads (LookInPieces);
// `names` must not change meanwhile. `ahead(number)` is called with the number of a plain line's
// name some lines before that line is visited, so that what the visit reads for the name can be
// asked for from memory by then.
template <typename Visit, typename Ahead>
void ForEachHostsLineListed(const TextBytes& hosts, const HostNameIndex& names, LineEdits& output,
                            Visit visit, Ahead ahead, size_t piece_bytes = kLookPieceBytes) {
  const std::string_view text = hosts.Text();
  EntryRecognizer recognizer(hosts);
  size_t run_begin = 0;  // of the kept lines before the next one taken
  const auto take = [&](const ListedLine& listed) {
    if (run_begin != listed.start) {
      output.KeepLines(text.substr(run_begin, listed.start - run_begin));
    }
    HostsLine line{text.substr(listed.start, listed.end - listed.start), {}, {}};
    if (const auto entry = recognizer.Recognize(line.text)) {
      line.address = entry->address;
      line.host = entry->host;
    }
    uint32_t number = listed.number;
    // A plain line's host name is its second word, the one looked up, where it is an entry.
    const std::string_view looked_up = listed.plain ? SecondWordOfPlainLine(line.text) : "";
    if (line.host.data() != looked_up.data() || line.host.size() != looked_up.size()) {
      number = line.host.empty() ? HostNameIndex::kNone : names.Find(line.host);
    }
    visit(line, number);
    run_begin = NextLineStart(text, listed.end);
  };
  LookInPieces(
      text, piece_bytes,
      [&](size_t begin, size_t end) {
        std::vector<ListedLine> lines;
        LookForListedLines(text, begin, end, names,
                           [&](const ListedLine& line) { lines.push_back(line); });
        return lines;
      },
      [&](const std::vector<ListedLine>& lines) {
        // Far enough ahead for a fetch from memory to land before the visit.
        constexpr size_t kLinesAhead = 16;
        for (size_t i = 0; i < lines.size(); ++i) {
          if (i + kLinesAhead < lines.size() &&
              lines[i + kLinesAhead].number != HostNameIndex::kNone) {
            ahead(lines[i + kLinesAhead].number);
          }
          take(lines[i]);
        }
      });
  if (run_begin != text.size()) output.KeepLines(text.substr(run_begin));
}

}  // namespace quarnel
