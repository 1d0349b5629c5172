/*
 * Reads and builds the export file purely as bytes, leaving disk access to the caller. Record
 * numbers start at 1, as in the file layout, and are turned into offsets by subtracting one.
 * Reading checks the size before it slices each part, and writing lays new records over the old
 * bytes.
 */
#include "common/export_file.h"

#include <algorithm>

#include "common/words.h"

namespace lv {
namespace {

constexpr std::size_t kRecord = kRecordSize;
constexpr std::size_t kField = 15;
constexpr std::size_t kFirstPupilRecord = 4;

// Record 3 starts at byte 2 * 433 = 866. The caller must have checked the size, because substr
// throws when the start lies past the end.
std::string_view first_field(std::string_view bytes, std::size_t record) {
  return bytes.substr((record - 1) * kRecord, kField);
}

// Printable CP850: no control character and no DEL.
bool printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 32 && b != 127;
  });
}

// Two digits at most, so k cannot overflow: "39" gives 3, then 3 * 10 + 9 = 39. k may have changed
// even when the result is false.
bool is_count(std::string_view text, int& k) {
  if (text.empty() || text.size() > 2) return false;
  k = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    k = k * 10 + (c - '0');
  }
  return k <= kMaxPupils;
}

std::string padded_record(std::string_view text) {
  std::string r(text.substr(0, std::min(text.size(), kRecord)));
  r.resize(kRecord, ' ');
  return r;
}

}  // namespace

// The state moves from none to damaged once the mark is found, and to valid only after the last
// check, so every early return carries the right state. A damaged result may already hold some
// pupils; look at the state first.
ExportFile read_export_file(std::string_view bytes) {
  ExportFile f;
  if (bytes.size() < kRecord || trim_right(first_field(bytes, 1)) != kExportMark) return f;
  f.state = ExportFile::State::damaged;
  if (bytes.size() < 3 * kRecord) return f;
  int k = 0;
  const std::string class_name = trim_right(first_field(bytes, 2));
  if (!printable(class_name) || !is_count(trim_right(first_field(bytes, 3)), k)) return f;
  // K = 2 needs 5 records, 2165 bytes. A longer file passes, since old records may follow.
  if (bytes.size() < (k + 3) * kRecord) return f;
  for (int i = 0; i < k; ++i) {
    const std::string_view rec = bytes.substr((kFirstPupilRecord - 1 + i) * kRecord, kRecord);
    PupilRecord p = decode_record(rec);
    if (p.surname.empty() || !printable(rec.substr(0, 2 * kField))) return f;
    f.pupils.push_back(std::move(p));
  }
  f.class_name = class_name;
  f.state = ExportFile::State::valid;
  return f;
}

std::string write_export_file(std::string_view base, std::string_view class_name, int count,
                              int first, const std::vector<PupilRecord>& pupils) {
  std::string out(base);
  // Grows the file with blanks up to the end of the record if needed. The bytes must be exactly
  // one record long, or replace would shift everything behind them.
  auto put = [&](std::size_t record, const std::string& bytes) {
    const std::size_t at = (record - 1) * kRecord;
    if (out.size() < at + kRecord) out.resize(at + kRecord, ' ');
    out.replace(at, kRecord, bytes);
  };
  put(1, padded_record(kExportMark));
  put(2, padded_record(class_name));
  put(3, padded_record(std::to_string(count)));
  for (std::size_t i = 0; i < pupils.size(); ++i)
    put(kFirstPupilRecord + static_cast<std::size_t>(first) + i, encode_record(pupils[i]));
  return out;
}

}  // namespace lv
