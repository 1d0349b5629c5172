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

constexpr std::size_t kCounterAt = 2 * kField;
constexpr std::size_t kMarksAt = kCounterAt + 3;

// Names as they are typed: bytes 32 to 165 (a rename keeps what was typed, so
// nothing stricter), and a surname that is not blank.
bool sound_names(std::string_view names) {
  if (trim_right(names.substr(0, kField)).empty()) return false;
  return std::all_of(names.begin(), names.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 32 && b <= 165;
  });
}

// The exercise counter as written: one to three digits, then blanks.
bool sound_counter(std::string_view field) {
  const std::size_t digits = field.find_first_not_of("0123456789");
  if (digits == 0) return false;
  return digits == std::string_view::npos ||
         field.find_first_not_of(' ', digits) == std::string_view::npos;
}

// A mark cell: two blanks, or a mark from "00" to "10".
bool sound_cell(std::string_view cell) {
  return cell == "  " || (cell[0] == '0' && cell[1] >= '0' && cell[1] <= '9') || cell == "10";
}

// Every mark cell and read marker of the ten blocks.
bool sound_marks(std::string_view marks) {
  for (std::size_t block = 0; block < std::size_t(kMarkBlocks); ++block) {
    const std::string_view b = marks.substr(block * kBlockSize, kBlockSize);
    for (std::size_t k = 0; k < std::size_t(kScoredActivities); ++k)
      if (!sound_cell(b.substr(2 * k, 2))) return false;
    if (b.back() != 'O' && b.back() != ' ') return false;
  }
  return true;
}

// A pupil record as the programs write it: anything else (a mark of 31,
// control bytes) would go into the class and its averages as it stands.
bool sound_pupil_record(std::string_view rec) {
  return sound_names(rec.substr(0, 2 * kField)) && sound_counter(rec.substr(kCounterAt, 3)) &&
         sound_marks(rec.substr(kMarksAt, std::size_t(kMarkBlocks * kBlockSize)));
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

ExportFile read_export_file(std::string_view bytes) {
  ExportFile f;
  if (bytes.size() < kRecord || trim_right(first_field(bytes, 1)) != kExportMark) return f;
  f.state = ExportFile::State::damaged;
  if (bytes.size() < 3 * kRecord) return f;
  int k = 0;
  const std::string class_name = trim_right(first_field(bytes, 2));
  if (!printable(class_name) || !is_count(trim_right(first_field(bytes, 3)), k)) return f;
  if (bytes.size() < (k + 3) * kRecord) return f;
  for (int i = 0; i < k; ++i) {
    const std::string_view rec = bytes.substr((kFirstPupilRecord - 1 + i) * kRecord, kRecord);
    if (!sound_pupil_record(rec)) return f;
    f.pupils.push_back(decode_record(rec));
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
