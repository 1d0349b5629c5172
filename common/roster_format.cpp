/*
 * Translates between a roster's bytes and Roster records, and judges whether bytes are a usable
 * roster. roster_state sorts the bytes by size, version and count, and decode_roster and
 * upgrade_previous_layout consult it before cutting records, so their offsets stay inside the
 * bytes. Names lose their trailing blanks in memory and get them back through field, which keeps a
 * record at 15 + 15 + 3 + 400 = 433 bytes. Comparisons of names use name_fields, so typed and
 * stored names meet in the same form.
 */
#include "common/roster_format.h"

#include <algorithm>
#include <cstdint>

#include "common/basic_input.h"
#include "common/words.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {

namespace {

constexpr int kNameWidth = 15;
constexpr int kCounterWidth = 3;
constexpr int kMaxCounter = 999;
constexpr int kOldRecordSize = 232;
constexpr int kOldBlockSize = 20;
constexpr int kVersion = 1996;

[[noreturn]] void damaged(const std::string& why) {
  throw RunError(err::kInputPastEnd, "class roster: " + why);
}

// A fixed field: cut to its width, padded with blanks.
std::string field(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, std::min(width, s.size())));
  out.resize(width, ' ');
  return out;
}

// Records count from 1: record 40 of 433 bytes starts at 39 * 433 = 16,887. A start past the end
// makes substr throw, so callers check the size first.
std::string_view record_at(std::string_view bytes, int r, int size) {
  return bytes.substr(std::size_t((r - 1) * size), std::size_t(size));
}

int little_endian_16(std::string_view bytes, std::size_t at) {
  // Read as unsigned, or a byte above 127 would be sign-extended and spoil the high half.
  const auto lo = static_cast<uint8_t>(bytes[at]);
  const auto hi = static_cast<uint8_t>(bytes[at + 1]);
  // The result is signed: bytes FF FF give -1, which the count checks refuse and clamp_counter
  // turns into 0.
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

int clamp_counter(int c) {
  return std::clamp(c, 0, kMaxCounter);
}

// The count field: digits padded with blanks. Anything else (letters, a sign,
// digits followed by letters) would read as a smaller class and lose pupils at
// the next write, so it is damage: -1.
int count_of(std::string_view bytes) {
  const std::string_view f = record_at(bytes, kCountRecord, kRecordSize).substr(0, kNameWidth);
  const std::size_t first = f.find_first_not_of(' ');
  if (first == std::string_view::npos) return -1;
  const std::size_t end = f.find_last_not_of(' ') + 1;
  int n = 0;
  for (char c : f.substr(first, end - first)) {
    if (c < '0' || c > '9') return -1;
    // The cap keeps fifteen digits from overflowing an int and stays above 39, so an oversized
    // count is still refused: "99999" goes 9, 99, 999, 1000, 1000.
    n = std::min(n * 10 + (c - '0'), 1000);
  }
  return n;
}

}  // namespace

std::string encode_record(const PupilRecord& p) {
  return field(p.surname, kNameWidth) + field(p.first_name, kNameWidth) +
         field(std::to_string(clamp_counter(p.counter)), kCounterWidth) +
         field(p.marks, kMarksWidth);
}

PupilRecord decode_record(std::string_view record433) {
  // Padding a short input to 433 bytes keeps every substr below in range.
  const std::string rec = field(record433, kRecordSize);
  const std::string_view v(rec);
  PupilRecord p;
  p.surname = trim_right(v.substr(0, kNameWidth));
  p.first_name = trim_right(v.substr(kNameWidth, kNameWidth));
  p.counter = clamp_counter(basic_val(v.substr(2 * kNameWidth, kCounterWidth)));
  // Marks are not trimmed, since cells are found by position.
  p.marks = std::string(v.substr(2 * kNameWidth + kCounterWidth, kMarksWidth));
  return p;
}

std::string mark_cell(const PupilRecord& p, int text, int k) {
  if (text < 1 || text > kMarkBlocks || k < 1 || k > kScoredActivities) return "  ";
  // Text 3, activity 2 is at 40 * 2 + 2 * 1 = 82. The min keeps substr from throwing when the
  // marks are short; field then supplies the blanks.
  return field(std::string_view(p.marks).substr(
                   std::min(p.marks.size(), std::size_t(kBlockSize * (text - 1) + 2 * (k - 1)))),
               2);
}

bool text_read(const PupilRecord& p, int text) {
  if (text < 1 || text > kMarkBlocks) return false;
  // The last byte of the block: 39 for text 1, 79 for text 2. The eleven cells fill only the first
  // 22 bytes, so marker and marks never overlap.
  const std::size_t at = std::size_t(kBlockSize * text - 1);
  return at < p.marks.size() && p.marks[at] == 'O';
}

std::optional<int> mark_value(std::string_view cell) {
  if (cell.empty() || cell == "  ") return std::nullopt;
  return basic_val(cell);
}

bool set_mark(PupilRecord& p, int text, int k, int mark) {
  if (text < 1 || text > kMarkBlocks || k < 0 || k > kScoredActivities || mark < 0 || mark > 10)
    return false;
  // Makes every position exist before it is written, even in a record whose marks are short.
  p.marks.resize(kMarksWidth, ' ');
  const std::size_t block = std::size_t(kBlockSize * (text - 1));
  if (k == 0) {
    p.marks[block + kBlockSize - 1] = 'O';
  } else {
    // Two digits with a leading zero: mark 7 for text 2, activity 3 puts '0' at 44 and '7' at 45.
    p.marks[block + std::size_t(2 * (k - 1))] = char('0' + mark / 10);
    p.marks[block + std::size_t(2 * (k - 1)) + 1] = char('0' + mark % 10);
  }
  return true;
}

std::string encode_roster(const Roster& r) {
  std::string out;
  out.reserve(kRosterSize);
  // All 39 slots are written, used or not, so that the count and the version fall in records 40
  // and 41.
  for (const PupilRecord& p : r.records) out += encode_record(p);
  out += field(std::to_string(std::clamp(r.count, 0, kMaxPupils)), kRecordSize);
  out += field(std::to_string(kVersion), kRecordSize);
  return out;
}

RosterState roster_state(std::string_view bytes) {
  // Bytes beyond record 41 are tolerated. Once the version matches, a bad count means damage and
  // the previous layout is not tried.
  if (bytes.size() >= std::size_t(kRosterSize) &&
      basic_val(record_at(bytes, kVersionRecord, kRecordSize).substr(0, kNameWidth)) == kVersion) {
    const int n = count_of(bytes);
    return n >= 0 && n <= kMaxPupils ? RosterState::current : RosterState::damaged;
  }
  return fits_previous_layout(bytes) ? RosterState::previous_layout : RosterState::damaged;
}

Roster decode_roster(std::string_view bytes) {
  if (bytes.size() < std::size_t(kRosterSize)) damaged("shorter than 41 records");
  if (roster_state(bytes) != RosterState::current) damaged("not a current roster");
  Roster r;
  r.count = count_of(bytes);
  // Unused slots are decoded too, so a stale copy survives reading and rewriting; the count alone
  // says who is in the class.
  for (int i = 0; i < kMaxPupils; ++i)
    r.records[std::size_t(i)] = decode_record(record_at(bytes, i + 1, kRecordSize));
  return r;
}

bool fits_previous_layout(std::string_view bytes) {
  if (bytes.empty()) return true;
  // The previous program always wrote record 40, so its files hold whole
  // 232-byte records up to at least that one.
  if (bytes.size() % kOldRecordSize != 0 ||
      bytes.size() < std::size_t(kCountRecord * kOldRecordSize))
    return false;
  // The old count is the first two bytes of record 40, at 39 * 232 = 9,048; the size check above
  // ensures they exist.
  const int n = little_endian_16(bytes, std::size_t((kCountRecord - 1) * kOldRecordSize));
  return n >= 0 && n <= kMaxPupils;
}

namespace {

// A record's surname and first name, as a copy from elsewhere must hold them:
// a surname that is not blank, and only the bytes that names are typed with.
bool sound_names(std::string_view names) {
  if (trim_right(names.substr(0, kNameWidth)).empty()) return false;
  return std::all_of(names.begin(), names.end(), [](char c) {
    // Plain char may be signed; accented CP850 letters would then be negative and fail the range.
    const auto b = static_cast<unsigned char>(c);
    return b >= 32 && b <= 165;
  });
}

// Looks at records 1 to `count` only; what unused slots hold does not matter.
bool sound_pupils(std::string_view bytes, int count, int record_size) {
  for (int r = 1; r <= count; ++r)
    if (!sound_names(record_at(bytes, r, record_size).substr(0, 2 * kNameWidth))) return false;
  return true;
}

}  // namespace

bool is_sound_roster(std::string_view bytes) {
  // Without this test an empty file, or 9,280 zero bytes, would pass as a previous-layout class of
  // 0 pupils.
  if (bytes.empty() || bytes.find_first_not_of('\0') == std::string_view::npos) return false;
  switch (roster_state(bytes)) {
    case RosterState::damaged:
      return false;
    case RosterState::current:
      // Stricter than roster_state: the field must be the text of the version itself, not merely
      // read as that number.
      return trim_right(record_at(bytes, kVersionRecord, kRecordSize).substr(0, kNameWidth)) ==
                 std::to_string(kVersion) &&
             sound_pupils(bytes, count_of(bytes), kRecordSize);
    case RosterState::previous_layout:
      break;
  }
  return sound_pupils(bytes,
                      little_endian_16(bytes, std::size_t((kCountRecord - 1) * kOldRecordSize)),
                      kOldRecordSize);
}

Roster upgrade_previous_layout(std::string_view old_bytes) {
  // A file that reads as current is never converted, even when its size would
  // also fit the previous layout.
  if (roster_state(old_bytes) != RosterState::previous_layout)
    damaged("not a roster of the previous layout");
  Roster r;
  // Empty bytes have no record 40 to take a count from.
  if (old_bytes.empty()) return r;
  r.count = little_endian_16(old_bytes, std::size_t((kCountRecord - 1) * kOldRecordSize));
  for (int i = 0; i < r.count; ++i) {
    const std::string_view old = record_at(old_bytes, i + 1, kOldRecordSize);
    PupilRecord& p = r.records[std::size_t(i)];
    p.surname = trim_right(old.substr(0, kNameWidth));
    p.first_name = trim_right(old.substr(kNameWidth, kNameWidth));
    p.counter = clamp_counter(little_endian_16(old, 2 * kNameWidth));
    // A new record starts with 400 blanks; appending to them would put the marks beyond the
    // blocks.
    p.marks.clear();
    // Old block b starts at 32 + 20 * b, the last one ending with the record at 232. Its 20 bytes
    // become cells 1 to 10 and the added blanks leave cell 11 and the read marker empty.
    for (int b = 0; b < kMarkBlocks; ++b)
      p.marks += std::string(old.substr(std::size_t(2 * kNameWidth + 2 + kOldBlockSize * b),
                                        kOldBlockSize)) +
                 std::string(kBlockSize - kOldBlockSize, ' ');
  }
  return r;
}

bool is_roster_file_name(std::string_view name) {
  // The length test also protects the next line, where size() - 4 would wrap round for a shorter
  // name.
  if (!files::is_dos_name(name) || name.size() < 4) return false;
  return files::ascii_upper(name.substr(name.size() - 4)) == ".LVE";
}

std::vector<Pupil> load_pupils(const Roster& r) {
  std::vector<Pupil> out;
  for (int i = 0; i < std::clamp(r.count, 0, kMaxPupils); ++i) {
    const PupilRecord& p = r.records[std::size_t(i)];
    out.push_back({i + 1, p.surname, p.first_name, p.counter});
  }
  return out;
}

bool names_taken(const Roster& r, std::string_view surname, std::string_view first_name,
                 int except) {
  const std::string wanted = name_fields(surname, first_name);
  for (int i = 1; i <= std::clamp(r.count, 0, kMaxPupils); ++i) {
    const PupilRecord& p = r.records[std::size_t(i - 1)];
    if (i != except && name_fields(p.surname, p.first_name) == wanted) return true;
  }
  return false;
}

std::string name_fields(std::string_view surname, std::string_view first_name) {
  // Cut first, then trimmed and padded: names that agree in their first 15 bytes give the same
  // fields.
  return field(trim_right(field(surname, kNameWidth)), kNameWidth) +
         field(trim_right(field(first_name, kNameWidth)), kNameWidth);
}

int find_by_names(const Roster& r, std::string_view names, int hint) {
  const auto holds = [&](int record) {
    const PupilRecord& p = r.records[std::size_t(record - 1)];
    return name_fields(p.surname, p.first_name) == names;
  };
  const int count = std::clamp(r.count, 0, kMaxPupils);
  // A hint that is out of range or out of date does no harm: the search then covers the whole
  // class. `names` must be the full 30 bytes, or nothing matches.
  if (hint >= 1 && hint <= count && holds(hint)) return hint;
  for (int record = 1; record <= count; ++record)
    if (holds(record)) return record;
  return 0;
}

std::string record_name(std::string_view name) {
  return trim_right(field(name, kNameWidth));
}

void check_mark_cell(int text, int k, int mark) {
  if (text < 1 || text > kMarkBlocks || k < 0 || k > kScoredActivities || mark < 0 || mark > 10)
    damaged("no mark cell for text " + std::to_string(text) + ", activity " + std::to_string(k));
}

void store_mark(PupilRecord& p, int text, int k, int mark) {
  // The counter rises for a read marker too, and at 999 it stays while the mark is still stored.
  // Callers run check_mark_cell first, as a refused cell would count as an exercise here.
  if (p.counter < kMaxCounter) ++p.counter;
  set_mark(p, text, k, mark);
}

}  // namespace lv
