// RowByRowModel.cpp: the edits, every row checked against every name.
#include "model/RowByRowModel.h"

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
