// The class roster classes/<class>.LVE (its bytes: roster_format.h).
//
// Every change rewrites the whole file beside the old one and replaces it
// atomically, under a lock on a separate lock file, so that a crash leaves the
// roster wholly old or wholly new and two computers never lose each other's
// updates.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/roster_format.h"
#include "platform/program.h"

namespace lv {

// Operations on classes/<roster_name> of the data directory.
std::filesystem::path roster_path(Platform& pf, std::string_view roster_name);
// Current, previous layout (to convert), or damaged; a missing file reads as empty.
RosterState check_roster(Platform& pf, std::string_view roster_name);
Roster read_roster(Platform& pf, std::string_view roster_name);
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
