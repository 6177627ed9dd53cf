// EntryRecognition.h: which HOSTS lines are entries, their address and first host name, and the
// name that an entry-file line gives /rm.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "files/TextBytes.h"
#include "hosts/HostsPatterns.h"
#include "text/Ascii.h"

namespace quarnel {

// `text` without the characters U+0000 to U+0020 at either end.
std::u16string_view TrimControls(std::u16string_view text);

// The address and first host name of `matched`, the text that EntryPattern matched in a line, as
// views into it: the first two pieces of the text trimmed by TrimControls and split by
// FieldSplitPattern. Nothing when it splits into fewer than two pieces (a host name of control
// characters alone, a separator that ends in VT or FF): such a line is no entry.
std::optional<std::pair<std::u16string_view, std::u16string_view>> SplitEntry(
    std::u16string_view matched);

// An entry's address and first host name as views into its UTF-8 line.
struct EntrySpans {
  std::string_view address;
  std::string_view host;
};

// Whether the bytes of `line` let the hand-written rules below stand for the patterns: no
// control character but tab (so white space is blank and tab alone, "." matches every
// character and TrimControls trims white space alone), and short enough that the engine's limits
// cannot be reached.
bool HasPlainBytes(std::string_view line);
// Longer lines go to the engine: its match limit and JIT stack are then out of reach by far.
inline constexpr size_t kPlainLineLimit = 4096;

// LineEnd of the line that starts at `start` in `text`, and in `plain` whether the line has plain
// bytes (HasPlainBytes): one look at every byte, eight at a time, for a walk that needs both.
size_t PlainLineEnd(std::string_view text, size_t start, bool& plain);

// Whether `byte` is white space in a line of plain bytes: blank or tab, all that "\s" matches
// there.
inline bool IsPlainBlank(char byte) { return byte == ' ' || byte == '\t'; }

// Recognizes the lines of one text. Lines of plain bytes are taken apart by hand; the others go
// through the pattern engine, decoded into UTF-16 in a buffer that the recognizer keeps from line
// to line, so that a walk allocates no memory per line.
class EntryRecognizer {
 public:
  // Recognizes lines of `text`, as views into its Text(); `text` outlives the recognizer. A line
  // that holds one of its unpaired surrogates (TextBytes::HoldsUnpaired) is no entry and yields
  // no name, as the engine refuses it.
  explicit EntryRecognizer(const TextBytes& text) : text_(&text) {}
  // Recognizes lines of no text, which hold no unpaired surrogate.
  EntryRecognizer() = default;

  // The address and first host name of the well-formed UTF-8 `line` when EntryPattern matches it
  // and SplitEntry takes the match apart, as views into the line.
  std::optional<EntrySpans> Recognize(std::string_view line);
  // Recognize of `line`, which has plain bytes (HasPlainBytes) and holds none of the text's
  // unpaired surrogates (a line of ASCII alone holds none), for a walk that has looked at its
  // bytes already.
  std::optional<EntrySpans> RecognizePlain(std::string_view line);

  // The host name of the well-formed UTF-8 entry-file line `line` for /rm, as a view into it: an
  // entry's first host name, else the first word (HostTokenPattern) trimmed of control
  // characters. Nothing for a line without a word, a comment, an entry that SplitEntry cannot
  // take apart, or a word of control characters alone.
  std::optional<std::string_view> EntryFileHostName(std::string_view line);

 private:
  bool HoldsUnpaired(std::string_view line) const {
    return text_ != nullptr && text_->HoldsUnpaired(line);
  }
  // Decodes `line` into `scratch_`; false when it is not well-formed UTF-8.
  bool Decode(std::string_view line);
  std::optional<EntrySpans> RecognizeByEngine(std::string_view line);

  const TextBytes* text_ = nullptr;
  std::u16string scratch_;
};

// Finds the entries of one address among the lines of plain bytes of a text, that address told
// once for every line: the look that an edit of every entry of one address gives a line, in the
// place of Recognize and a comparison of the address.
class AddressEntryFinder {
 public:
  // Finds the entries whose address is the UTF-8 `address` byte for byte (letter case included)
  // in lines of `text`; `text` and `address` outlive the finder.
  AddressEntryFinder(const TextBytes& text, std::string_view address);

  // The address of `line`, a line of plain bytes of the text (HasPlainBytes), as a view into it,
  // where EntryRecognizer::Recognize finds it an entry with the finder's address; empty where it
  // does not.
  std::string_view Find(std::string_view line);

 private:
  // What a line of plain bytes whose first word is the address is, as Recognize takes it apart.
  enum class Kind {
    kNoEntry,           // the address is no address to the patterns
    kWhereHostFollows,  // an entry where a host name follows it
    kAskTheRecognizer,  // an address of more groups than the hand-written rules take
  };

  const TextBytes* text_;
  std::string_view address_;
  Kind kind_;
  EntryRecognizer recognizer_;
};

// Whether the UTF-8 host names `first` and `second` are the same name to the resolver: equal
// once a to z are mapped to A to Z, with nothing else folded.
inline bool SameHostName(std::string_view first, std::string_view second) {
  return EqualAsciiCaseless(first, second);
}

}  // namespace quarnel
