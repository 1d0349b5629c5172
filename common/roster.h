// The class roster classes/<class>.LVE: 433-byte records, pupils in records 1-39,
// the count in record 40, the version "1996" in record 41.
//
// Every change rewrites the whole file beside the old one and replaces it
// atomically, under a lock on a separate lock file, so that a crash leaves the
// roster wholly old or wholly new and two computers never lose each other's
// updates.
#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program.h"

namespace lv {

inline constexpr int kRecordSize = 433;
inline constexpr int kMaxPupils = 39;
inline constexpr int kCountRecord = 40;
inline constexpr int kVersionRecord = 41;
inline constexpr int kRosterSize = kRecordSize * kVersionRecord;  // 17,753 bytes
inline constexpr int kScoredActivities = 11;
inline constexpr int kMarkBlocks = 10;
inline constexpr int kBlockSize = 40;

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

// Operations on classes/<roster_name> of the data directory.
std::filesystem::path roster_path(Platform& pf, std::string_view roster_name);
// Current, previous layout (to convert), or damaged; a missing file reads as empty.
RosterState check_roster(Platform& pf, std::string_view roster_name);
Roster read_roster(Platform& pf, std::string_view roster_name);
std::vector<Pupil> load_pupils(const Roster& r);
// Runs under the lock once the roster file has been replaced: the history's hook.
// It must not throw.
using AfterReplace = std::function<void(const std::filesystem::path& roster_file)>;
using AfterMark =
    std::function<void(const std::filesystem::path& roster_file, const PupilRecord& pupil)>;

// Applies `change` to the roster under the lock and replaces the file atomically.
void update_roster(Platform& pf, std::string_view roster_name,
                   const std::function<void(Roster&)>& change, const AfterReplace& after = {});
void write_roster(Platform& pf, std::string_view roster_name, const Roster& r);
// Converts a previous-layout (or missing or empty) roster to the current layout,
// under the lock. True when it converted; false when the file was already current.
// A damaged file is RunError 62 and is left as it was.
bool upgrade_roster(Platform& pf, std::string_view roster_name);

// Applies `change` under the lock; the file is replaced only when it returns true.
bool update_roster_if(Platform& pf, std::string_view roster_name,
                      const std::function<bool(Roster&)>& change, const AfterReplace& after = {});

// Whether a pupil of the class other than record `except` (0: none) has these
// names, compared as the record's fields hold them.
bool names_taken(const Roster& r, std::string_view surname, std::string_view first_name,
                 int except = 0);

// The roster operations, each one locked and atomic.
// Nothing is written when the class already has 39 pupils, or when a pupil of
// these names is there when the lock is taken (another computer may have added
// one since the names were typed).
enum class AddPupil { added, class_full, names_taken };
AddPupil add_pupil(Platform& pf, std::string_view roster_name, std::string_view surname,
                   std::string_view first_name);
void rename_pupil(Platform& pf, std::string_view roster_name, int record, std::string_view surname,
                  std::string_view first_name);
void delete_pupil(Platform& pf, std::string_view roster_name, int record);
void reset_names_and_marks(Platform& pf, std::string_view roster_name,
                           const AfterReplace& after = {});
void reset_marks_only(Platform& pf, std::string_view roster_name, const AfterReplace& after = {});
PupilRecord read_pupil(Platform& pf, std::string_view roster_name, int record);

// Records a mark (k = 1..11, mark 0..10) or the read marker (k = 0) for text t.
// The record must still hold the expected names (records shift when another
// computer deletes or imports pupils): otherwise nothing is written and the
// result is false. `check_under_lock`, when given, runs under the lock before
// anything is written; it throws to stop the recording. `after` is given the
// pupil's record as written.
bool record_mark(Platform& pf, std::string_view roster_name, int record, std::string_view surname,
                 std::string_view first_name, int text, int k, int mark,
                 const std::function<void()>& check_under_lock = {}, const AfterMark& after = {});

// A pupil's surname and first name fields as a record holds them: 15 + 15
// bytes, cut and blank-padded. A pupil is known by these bytes: two pupils of a
// class never share them.
std::string name_fields(std::string_view surname, std::string_view first_name);
// The record (1..count) holding `names` (name_fields), looked at in `hint`
// first; 0 when no record holds them.
int find_by_names(const Roster& r, std::string_view names, int hint);
// The same, on the file under its lock.
int locate_pupil(Platform& pf, std::string_view roster_name, std::string_view names, int hint);
// Records a mark, as record_mark does, in whatever record holds `names` when
// the lock is taken (`hint` first). Its record number, or 0 with nothing
// written when no record holds them. `check_under_lock` and `after` as for record_mark.
int record_mark_by_names(Platform& pf, std::string_view roster_name, std::string_view names,
                         int hint, int text, int k, int mark,
                         const std::function<void()>& check_under_lock = {},
                         const AfterMark& after = {});

}  // namespace lv
