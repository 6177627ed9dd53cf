// OwnedBlocks.h: blocks of HOSTS lines that quarnel owns between two marker lines: found,
// synced from a list, removed and listed.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/PieceLook.h"
#include "files/TextBytes.h"
#include "hosts/BlockMarkers.h"
#include "hosts/EditTarget.h"

namespace quarnel {

// A marker or near-marker line of the HOSTS file.
struct MarkerLine {
  size_t line_number = 0;  // 1 for the first line
  std::optional<BlockMarker> marker;
  std::optional<NearMarker> near_marker;  // when it is no marker
};

// What a scan of the HOSTS lines finds for the blocks: every marker and near-marker line, the
// number of lines, and where a new block goes.
struct BlockScan {
  std::vector<MarkerLine> markers;
  size_t line_count = 0;
  // The line before which a new block goes: the first line of a section that its program owns
  // to the end of the file (SwitchHosts' start line, hostctl's banner) and that lies in no block,
  // else line_count + 1.
  size_t new_block_line = 1;
};

// Scans lines one at a time, in file order, for the blocks: so that a walk that does something
// else with each line can scan it on the way.
class BlockScanner {
 public:
  // Takes the next line, without its line break; a view into a text that outlives the scanner.
  // Returns whether the line may be a marker (MayBeMarker): no other line can matter to a block.
  bool Add(std::string_view line);
  // Add of line `line_number`, `line`, a line that may be a marker, for a walk that adds only
  // those (in file order, each line's number past the last one's): `before` and `before_that` are
  // the two lines before it, empty where there is none; they are read only where
  // LooksAtLinesBefore(line).
  void AddMayBeMarker(size_t line_number, std::string_view line, std::string_view before,
                      std::string_view before_that);
  // Whether AddMayBeMarker of `line` reads the lines before it: hostctl's banner is told by its
  // last line, a rule of "#", and the two before it.
  static bool LooksAtLinesBefore(std::string_view line);
  // Tells a scan of AddMayBeMarker that the walk's lines end with line `line_count`.
  void EndAt(size_t line_count) { scan_.line_count = line_count; }
  // What the lines added so far hold.
  BlockScan Finish() const;
  // How many lines were added so far: the number of the last one.
  size_t LineCount() const { return scan_.line_count; }
  // How many lines the scan kept so far: markers, lines near one, first lines of sections. Only an
  // Add that says the line may be a marker changes it, and the line it keeps is that one or, for
  // a section told by its third line, the line two before it, which Add said the same of.
  size_t KeptLines() const { return scan_.markers.size() + tail_sections_.size(); }

 private:
  // Notes line `line_number`, `line`, which may be a marker, after `before` and `before_that`.
  void Note(size_t line_number, std::string_view line, std::string_view before,
            std::string_view before_that);

  BlockScan scan_;
  // The lines that open a section which its program owns to the end of the file.
  std::vector<size_t> tail_sections_;
  std::string_view before_last_, last_;
};

BlockScan ScanBlocks(const TextBytes& hosts);

// A block whose markers form exactly one block, apart from every other block.
struct BlockSpan {
  std::string_view tag;  // as its markers spell it
  std::string_view hash;
  size_t begin_line = 0;
  size_t end_line = 0;
};

// The block of `tag` in `scan`, nothing when no marker names it. Raises EBlockMarkers, naming
// `shown_hosts_path` and the lines, where its markers do not form exactly one block: a begin
// without an end or an end without a begin, an end before its begin, two begins or two ends, a
// near-marker of the tag, a marker of another tag between its markers, or its markers between
// those of another tag.
std::optional<BlockSpan> FindBlock(const BlockScan& scan, std::string_view tag,
                                   const std::u16string& shown_hosts_path);

// A name of a block that an earlier entry line maps in the same address family: Windows uses
// that line. Views of the texts that its BlockOutcome keeps.
struct ShadowedName {
  std::string_view name;  // as the list spells it
  size_t line_number = 0;
  std::string_view address;  // as the line spells it
};

// What /sync or /untag did to a block.
struct BlockOutcome {
  std::string tag;  // as the markers spell it
  // Where the block's markers are afterwards; both 0 when there is no block afterwards.
  size_t begin_line = 0;
  size_t end_line = 0;
  size_t added = 0;    // lines of the block afterwards that it did not hold before
  size_t removed = 0;  // lines it held before that it does not hold afterwards
  bool edited_by_hand = false;  // before the run, its lines were not those its marker hashed
  std::vector<ShadowedName> shadowed;
  // What the views of `shadowed` point into, shared by the copies of the outcome: a list may name
  // hundreds of thousands, which are not copied one by one.
  std::shared_ptr<const void> shadowed_texts;
};

// Makes the block of `tag` hold the lines of the list at `list_path` ("-": standard input), as
// BlockLinesOfList gives them: the block is replaced where it stands, or a new one goes before
// a section that its program owns to the end of the file, else at the end. No other line
// changes. Reads the list first, then the HOSTS file (or the default text where there is none).
// Raises the errors of the list (ReadBlockList, BlockLinesOfList), of the HOSTS file, and
// EBlockMarkers (FindBlock); nothing is written then. A HOSTS file of more than one piece of
// `piece_bytes` is looked at by two threads (LookInPieces); tests make the pieces small.
BlockOutcome SyncBlock(const std::u16string& tag, const std::u16string& list_path,
                       EditTarget& target, size_t piece_bytes = kLookPieceBytes);

// Removes the block of `tag` and its two marker lines; when there is none, the edit writes
// nothing and `target` is not begun. Raises what LoadHostsText raises, and EBlockMarkers
// (FindBlock).
BlockOutcome UntagBlock(const std::u16string& tag, EditTarget& target);

// A block as /tags lists it.
struct OwnedBlock {
  std::string tag;
  size_t begin_line = 0;
  size_t end_line = 0;
  size_t entries = 0;  // its entry lines that the resolver reads, disabled ones not counted
  bool edited_by_hand = false;
};

// Every block of `hosts` whose markers form exactly one block, in file order.
std::vector<OwnedBlock> ListOwnedBlocks(const TextBytes& hosts);

}  // namespace quarnel
