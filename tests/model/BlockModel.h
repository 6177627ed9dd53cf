// BlockModel.h: the model of owned blocks: /sync and /untag stated once more on UTF-16 lines, one
// rule after the other, with nothing taken from the block engine: what the fuzzer compares the
// engine with.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/TextLines.h"

namespace quarnel::test {

// Why an edit of a block writes nothing, in the order it is found: the list is missing or not
// text, the list holds what no block may hold, the HOSTS file is missing (/untag) or not text,
// or the tag's markers do not form at most one block.
enum class BlockRefusal { kNone, kListUnreadable, kList, kHostsUnreadable, kMarkers };

struct ModelBlockResult {
  BlockRefusal refusal = BlockRefusal::kNone;
  // The HOSTS lines afterwards; nothing when nothing is written (a refusal, or /untag of a tag
  // without a block).
  std::optional<Lines> lines;
  // The tag's block before the edit, by the line numbers of its markers; 0 when it had none.
  size_t old_begin_line = 0;
  size_t old_end_line = 0;
  // The tag's block afterwards; 0 when it has none.
  size_t begin_line = 0;
  size_t end_line = 0;
  size_t added = 0;             // lines of the block afterwards that it did not hold before
  size_t removed = 0;           // lines it held before that it does not hold afterwards
  bool edited_by_hand = false;  // before the edit, its lines were not those its marker hashed
};

// /sync of `tag` (a valid tag) with the entry list `list` (its bytes; nothing when it is
// missing) on the HOSTS file `hosts` (its bytes; nothing when there is none).
ModelBlockResult ModelSync(const std::optional<std::string>& hosts, std::u16string_view tag,
                           const std::optional<std::string>& list);

// /untag of `tag` (a valid tag) on the HOSTS file `hosts` (nothing when there is none).
ModelBlockResult ModelUntag(const std::optional<std::string>& hosts, std::u16string_view tag);

// The marker hash of `lines`: FNV-1a-64 over each line as UTF-8 followed by CR LF, its low 48
// bits as 12 lower-case hexadecimal digits.
std::u16string ModelBlockHash(const Lines& lines);

}  // namespace quarnel::test
