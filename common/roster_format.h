// The bytes of a class roster: 433-byte records, pupils in records 1-39, the
// count in record 40, the version "1996" in record 41; the previous layout and
// its conversion; the checks on a roster that comes from elsewhere. Pure
// functions of bytes and records: the file itself is the store's (roster.h).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

inline constexpr int kRecordSize = 433;
inline constexpr int kMaxPupils = 39;
inline constexpr int kCountRecord = 40;
inline constexpr int kVersionRecord = 41;
inline constexpr int kRosterSize = kRecordSize * kVersionRecord;  // 17,753 bytes
inline constexpr int kScoredActivities = 11;
inline constexpr int kMarkBlocks = 10;
inline constexpr int kBlockSize = 40;
inline constexpr int kMarksWidth = kMarkBlocks * kBlockSize;  // 400 bytes

struct PupilRecord {
  std::string surname;                        // CP850, trailing blanks removed
  std::string first_name;                     // CP850, trailing blanks removed
  int counter = 0;                            // exercise counter, at most 999
  std::string marks = std::string(400, ' ');  // ten 40-byte mark blocks
  bool operator==(const PupilRecord&) const = default;
};

// One pupil of a loaded class, with its record number (from 1).
struct Pupil {
  int record = 0;
  std::string surname;
  std::string first_name;
  int counter = 0;
};

// Record fields as bytes.
std::string encode_record(const PupilRecord& p);
PupilRecord decode_record(std::string_view record433);
// Cell k (1..11) of text t (1..10): two characters, "  " for no mark.
std::string mark_cell(const PupilRecord& p, int text, int k);
bool text_read(const PupilRecord& p, int text);  // "O" at position 40 of the block
// A cell's mark read with VAL, or nothing for two blanks ("00" is a mark of 0).
std::optional<int> mark_value(std::string_view cell);
// Puts the mark (0..10, two digits) into cell k (1..11) of text t, or the read
// marker for k = 0. Arguments out of range change nothing and return false.
bool set_mark(PupilRecord& p, int text, int k, int mark);

// A whole roster file in memory: the 39 pupil records and the count.
struct Roster {
  std::array<PupilRecord, kMaxPupils> records{};
  int count = 0;
};
std::string encode_roster(const Roster& r);  // 17,753 bytes, version record "1996"
// Why a file cannot be read as a current roster.
enum class RosterState { current, previous_layout, damaged };
RosterState roster_state(std::string_view bytes);
// A current roster's bytes (RunError 62 when damaged: count above 39, too short).
Roster decode_roster(std::string_view bytes);
// The previous layout (232-byte records, 2-byte counters, 20-byte blocks) made
// current; an empty file gives an empty class. Damaged input: RunError 62.
Roster upgrade_previous_layout(std::string_view old_bytes);
bool fits_previous_layout(std::string_view bytes);
// Whether a roster that comes from elsewhere (a stick) may replace a class's
// roster: one of either layout, not empty and not all zero bytes, whose count
// is sound, whose year record is "1996" (current layout), and whose pupils 1
// to N have a surname that is not blank and names of bytes 32 to 165 only.
bool is_sound_roster(std::string_view bytes);

// A roster's file name: a plain DOS name ending in ".LVE", in any case.
bool is_roster_file_name(std::string_view name);

// The pupils 1..count of a roster, with their record numbers.
std::vector<Pupil> load_pupils(const Roster& r);

// Whether a pupil of the class other than record `except` (0: none) has these
// names, compared as the record's fields hold them.
bool names_taken(const Roster& r, std::string_view surname, std::string_view first_name,
                 int except = 0);

// A pupil's surname and first name fields as a record holds them: 15 + 15
// bytes, cut and blank-padded. A pupil is known by these bytes: two pupils of a
// class never share them.
std::string name_fields(std::string_view surname, std::string_view first_name);
// The record (1..count) holding `names` (name_fields), looked at in `hint`
// first; 0 when no record holds them.
int find_by_names(const Roster& r, std::string_view names, int hint);
// A name as a record holds it: cut to 15 bytes, trailing blanks removed.
std::string record_name(std::string_view name);
// RunError 62 unless cell k (0..11) of text t (1..10) can take the mark (0..10).
void check_mark_cell(int text, int k, int mark);
// One more exercise (up to 999) and the mark in its cell.
void store_mark(PupilRecord& p, int text, int k, int mark);

}  // namespace lv
