// Questions.h: the questions asked of the HOSTS file, answered on standard output.
#pragma once

#include <optional>
#include <string>

namespace quarnel {

// What a question found: the run ends with kExitSuccess for kYes and kExitNo for kNo.
enum class Answer { kYes, kNo };

// How an answer is written: lines in the console's code page, or one JSON document in UTF-8.
enum class AnswerForm { kLines, kJson };

// /q: every entry line that lists `host` among the host names the resolver reads, as it stands,
// in file order; or the JSON document of those entries. kYes when there is one. Raises what
// LoadHostsText and the console raise.
Answer AnswerHostQuery(const std::u16string& host, AnswerForm form);

// /l: "<address><TAB><name>" for every host name that the resolver reads from an entry line and
// that matches `mask` (MatchesHostMask; every name without one), in file order; or the JSON
// document of those entries, each with its matching names. kYes when a name is listed. Raises
// what LoadHostsText and the console raise.
Answer AnswerEntryList(const std::optional<std::u16string>& mask, AnswerForm form);

// /check: "line <n>: <words>" for every finding of CheckHostsText in the HOSTS file, read
// leniently, then the counts, "<k> findings in <n> lines" ("No findings", "1 finding", "1 line");
// or the JSON document of the findings and the number of lines. kYes when there is no finding.
// Raises what ReadFileBytes and the console raise.
Answer AnswerHostsCheck(AnswerForm form);

// /check <file>: AnswerHostsCheck of the file at `path`, a file given to the check
// (CheckedFile::kGiven), which the JSON document names by its full path.
Answer AnswerFileCheck(const std::u16string& path, AnswerForm form);

// /tags: "<tag><TAB><begin line>-<end line><TAB><entries><TAB>as written" (or "edited by hand")
// for every block whose markers form one, in file order; or the JSON document of those blocks.
// kYes when there is one. Raises what LoadHostsText and the console raise.
Answer AnswerOwnedBlocks(AnswerForm form);

}  // namespace quarnel
