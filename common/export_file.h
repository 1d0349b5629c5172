// The pupil export file livralo.exp of drive A:: 433-byte records with the
// roster's layout. Record 1 holds "LIVRALO", record 2 the class the pupils
// came from, record 3 their number K (at most 39), records 4 to K+3 the
// pupils. Records past K+3 may hold an earlier, longer export and are kept.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/roster.h"

namespace lv {

inline constexpr const char* kExportFileName = "livralo.exp";
inline constexpr const char* kExportMark = "LIVRALO";
inline constexpr std::size_t kExportReadLimit = 1 << 20;

struct ExportFile {
  // none: no file, or not an export file. damaged: marked as one, but its count
  // or records cannot be trusted (it comes from another computer).
  enum class State { none, damaged, valid };
  State state = State::none;
  std::string class_name;           // record 2, CP850, trailing blanks removed
  std::vector<PupilRecord> pupils;  // records 4..K+3
};

// Reads the bytes of an export file (pure). Damaged: K not a decimal number
// up to 39, fewer than K+3 records, or a pupil record among them with a blank
// surname, a name byte outside 32..165, a counter that is not digits then
// blanks, a mark cell other than "00" to "10" or two blanks, or a read marker
// other than "O" or a blank.
ExportFile read_export_file(std::string_view bytes);

// The bytes of the export file after writing `pupils` from record first + 4
// (first = E when appending, 0 otherwise), with records 1 to 3 rewritten for
// `class_name` and `count`; every other byte of `base` (the old file) stays.
std::string write_export_file(std::string_view base, std::string_view class_name, int count,
                              int first, const std::vector<PupilRecord>& pupils);

}  // namespace lv
