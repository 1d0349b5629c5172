/*
 * Carries out the operations on a class's roster file, turning a Roster in memory into bytes on
 * disk and back. Changes that depend on the present contents go through change_locked: lock, read
 * afresh, edit, replace, run the hook, unlock, flush. Whole replacements go through
 * replace_locked, which does not read the old roster, and the layout conversion has its own locked
 * sequence. Record numbers start at 1 and array indexes at 0, so record r is records[r - 1].
 */
#include "common/roster.h"

#include "common/text_library.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {

namespace {

constexpr std::size_t kRosterReadLimit = 1 << 16;  // a roster is 17,753 bytes

[[noreturn]] void damaged(const std::string& why) {
  throw RunError(err::kInputPastEnd, "class roster: " + why);
}

// The file's bytes, or nothing when there is no such file.
std::optional<std::string> read_if_present(const files::System& sys,
                                           const std::filesystem::path& path) {
  try {
    return files::read_file(path, kRosterReadLimit, sys);
  } catch (const RunError& e) {
    // Only a missing file becomes "nothing". Any other read error goes on to the caller: taken for
    // an empty roster, it would make upgrade_roster replace the class with an empty one.
    if (e.code != err::kFileNotFound) throw;
    return std::nullopt;
  }
}

// Takes no lock itself. A caller that goes on to write must already hold it; decode_roster throws
// on damaged bytes, so such a caller stops before writing.
Roster read_current(const files::System& sys, const std::filesystem::path& path) {
  return decode_roster(files::read_file(path, kRosterReadLimit, sys));
}

// The limit is the count, not 39: a slot past the count can hold the stale copy that a deletion
// leaves.
void check_record(const Roster& r, int record) {
  if (record < 1 || record > r.count)
    damaged("record " + std::to_string(record) + " outside the class of " +
            std::to_string(r.count));
}

// The directory of the roster is flushed once the lock is let go: the new
// roster is whole and in place already, and the next computer need not wait
// for the flush. The change is made whatever the flush does; a failed flush
// is noted for the user, not reported as a failed change.
void flush_classes(Platform& pf, const std::filesystem::path& path) {
  if (!files::try_sync_directory(path.parent_path(), pf.sys)) pf.write_unconfirmed = true;
}

// Reads the roster under the lock, applies `change` and replaces the file when
// the change returns true. A damaged file is never written.
bool change_locked(
    Platform& pf, std::string_view roster_name, const std::function<bool(Roster&)>& change,
    const std::function<void(const std::filesystem::path&, const Roster&)>& after = {}) {
  const auto path = roster_path(pf, roster_name);
  {
    files::Lock lock(path, 5.0, pf.sys);
    // A deletion of a text that a crash interrupted moves its marks first.
    if (!finish_text_move_locked(path, pf.sys)) pf.write_unconfirmed = true;
    sweep_class_temporaries(path, pf.sys);
    // Read under the lock and after any interrupted move is finished: an earlier copy would lack
    // the moved marks or another computer's update, and writing it back would undo them.
    Roster r = read_current(pf.sys, path);
    // A refusal leaves the file as it is and skips the hook and the flush.
    if (!change(r)) return false;
    // encode_roster clamps the count, so a change that left 40 would be written as 39 without
    // notice; it has to be stopped here.
    if (r.count < 0 || r.count > kMaxPupils) damaged("count out of range");
    files::replace_file(path, encode_roster(r), {}, {}, pf.sys);
    // The hook runs with the lock still held, so no other holder of the lock can change the roster
    // between the replacement and the hook.
    if (after) after(path, r);
  }
  flush_classes(pf, path);
  return true;
}

// Does not read the old file, so a damaged roster is no obstacle, but `r` also overrides whatever
// was written since the caller obtained it.
void replace_locked(Platform& pf, std::string_view roster_name, const Roster& r,
                    const AfterReplace& after = {}) {
  if (r.count < 0 || r.count > kMaxPupils) damaged("count out of range");
  const auto path = roster_path(pf, roster_name);
  {
    files::Lock lock(path, 5.0, pf.sys);
    sweep_class_temporaries(path, pf.sys);
    files::replace_file(path, encode_roster(r), {}, {}, pf.sys);
    if (after) after(path);
  }
  flush_classes(pf, path);
}

}  // namespace

std::filesystem::path roster_path(Platform& pf, std::string_view roster_name) {
  // Checked before the name is joined to the classes directory, so that a refused name never
  // becomes a path.
  if (!is_roster_file_name(roster_name))
    throw RunError(err::kBadFileName, "not a roster file name: " + std::string(roster_name));
  return files::find_dos(pf.data_dir / "classes", roster_name);
}

RosterState check_roster(Platform& pf, std::string_view roster_name) {
  // Empty bytes count as the previous layout, so a class with no file is reported as one to
  // convert, not as damaged.
  return roster_state(
      read_if_present(pf.sys, roster_path(pf, roster_name)).value_or(std::string()));
}

Roster read_roster(Platform& pf, std::string_view roster_name) {
  // Reads without the lock. Replacement is atomic, so the roster is whole, but its record numbers
  // may be out of date by the time they are used.
  return read_current(pf.sys, roster_path(pf, roster_name));
}

void update_roster(Platform& pf, std::string_view roster_name,
                   const std::function<void(Roster&)>& change, const AfterReplace& after) {
  change_locked(
      pf, roster_name,
      [&](Roster& r) {
        change(r);
        // The file is rewritten even when `change` altered nothing; a change can only give up by
        // throwing.
        return true;
      },
      [&](const std::filesystem::path& path, const Roster&) {
        if (after) after(path);
      });
}

void write_roster(Platform& pf, std::string_view roster_name, const Roster& r) {
  replace_locked(pf, roster_name, r);
}

bool upgrade_roster(Platform& pf, std::string_view roster_name) {
  const auto path = roster_path(pf, roster_name);
  files::Lock lock(path, 5.0, pf.sys);
  sweep_class_temporaries(path, pf.sys);
  // The state is judged under the lock: if two computers start the conversion together, the second
  // finds a current file and returns false.
  const std::string bytes = read_if_present(pf.sys, path).value_or(std::string());
  switch (roster_state(bytes)) {
    case RosterState::current:
      return false;
    case RosterState::damaged:
      damaged("neither current nor of the previous layout");
    case RosterState::previous_layout:
      break;
  }
  files::replace_file(path, encode_roster(upgrade_previous_layout(bytes)), {}, {}, pf.sys);
  flush_classes(pf, path);
  return true;
}

bool update_roster_if(Platform& pf, std::string_view roster_name,
                      const std::function<bool(Roster&)>& change, const AfterReplace& after) {
  return change_locked(pf, roster_name, change,
                       [&](const std::filesystem::path& path, const Roster&) {
                         if (after) after(path);
                       });
}

AddPupil add_pupil(Platform& pf, std::string_view roster_name, std::string_view surname,
                   std::string_view first_name) {
  AddPupil result = AddPupil::added;
  change_locked(pf, roster_name, [&](Roster& r) {
    // Fullness is tested first: at 39 pupils, records[count] would lie outside the array.
    if (r.count >= kMaxPupils)
      result = AddPupil::class_full;
    else if (names_taken(r, surname, first_name))
      result = AddPupil::names_taken;
    if (result != AddPupil::added) return false;
    // The count is also the index of the first free slot: with 12 pupils, records[12] is record
    // 13.
    PupilRecord& p = r.records[std::size_t(r.count)];
    // The slot may hold a deleted pupil's stale copy, whose marks and counter must not pass to the
    // new one.
    p = PupilRecord{};
    p.surname = record_name(surname);
    p.first_name = record_name(first_name);
    ++r.count;
    return true;
  });
  return result;
}

void rename_pupil(Platform& pf, std::string_view roster_name, int record, std::string_view surname,
                  std::string_view first_name) {
  change_locked(pf, roster_name, [&](Roster& r) {
    check_record(r, record);
    PupilRecord& p = r.records[std::size_t(record - 1)];
    p.surname = record_name(surname);
    p.first_name = record_name(first_name);
    return true;
  });
}

// Deleting record 3 of 5 copies indexes 3 and 4 to 2 and 3, and the count becomes 4. Later pupils
// change record number, so a number kept from before may now mean someone else.
void delete_pupil(Platform& pf, std::string_view roster_name, int record) {
  change_locked(pf, roster_name, [&](Roster& r) {
    check_record(r, record);
    // Records move up one place; the last one keeps a stale copy.
    for (int i = record; i < r.count; ++i)
      r.records[std::size_t(i - 1)] = r.records[std::size_t(i)];
    --r.count;
    return true;
  });
}

void reset_names_and_marks(Platform& pf, std::string_view roster_name, const AfterReplace& after) {
  // A fresh Roster has count 0 and blank records, so this also works on a roster that cannot be
  // decoded.
  replace_locked(pf, roster_name, Roster{}, after);
}

void reset_marks_only(Platform& pf, std::string_view roster_name, const AfterReplace& after) {
  change_locked(
      pf, roster_name,
      [](Roster& r) {
        for (int i = 0; i < r.count; ++i) {
          PupilRecord& p = r.records[std::size_t(i)];
          p.counter = 0;
          // Blanks all ten blocks, the read markers included.
          p.marks = std::string(kMarksWidth, ' ');
        }
        return true;
      },
      [&](const std::filesystem::path& path, const Roster&) {
        if (after) after(path);
      });
}

PupilRecord read_pupil(Platform& pf, std::string_view roster_name, int record) {
  const Roster r = read_roster(pf, roster_name);
  check_record(r, record);
  return r.records[std::size_t(record - 1)];
}

bool record_mark(Platform& pf, std::string_view roster_name, int record, std::string_view surname,
                 std::string_view first_name, int text, int k, int mark,
                 const std::function<void()>& check_under_lock, const AfterMark& after) {
  // Refused before the lock is taken: store_mark raises the counter before it sets the mark and
  // ignores set_mark's result.
  check_mark_cell(text, k, mark);
  const std::string want = name_fields(surname, first_name);
  return change_locked(
      pf, roster_name,
      [&](Roster& r) {
        if (check_under_lock) check_under_lock();
        check_record(r, record);
        PupilRecord& p = r.records[std::size_t(record - 1)];
        // Compared as 30-byte fields, so a typed name longer than 15 bytes still matches its cut
        // form in the record.
        if (name_fields(p.surname, p.first_name) != want) return false;
        store_mark(p, text, k, mark);
        return true;
      },
      [&](const std::filesystem::path& path, const Roster& r) {
        // The index is valid here: the hook runs only after the change returned true, which is
        // after check_record.
        if (after) after(path, r.records[std::size_t(record - 1)]);
      });
}

int locate_pupil(Platform& pf, std::string_view roster_name, std::string_view names, int hint) {
  const auto path = roster_path(pf, roster_name);
  files::Lock lock(path, 5.0, pf.sys);
  // The number is certain only while the lock is held; record_mark_by_names therefore takes it as
  // a hint and searches again.
  return find_by_names(read_current(pf.sys, path), names, hint);
}

int record_mark_by_names(Platform& pf, std::string_view roster_name, std::string_view names,
                         int hint, int text, int k, int mark,
                         const std::function<void()>& check_under_lock, const AfterMark& after) {
  check_mark_cell(text, k, mark);
  int record = 0;
  change_locked(
      pf, roster_name,
      [&](Roster& r) {
        if (check_under_lock) check_under_lock();
        record = find_by_names(r, names, hint);
        // With 0 the change is refused and the hook does not run, so record - 1 is never used as
        // an index of -1.
        if (record == 0) return false;
        store_mark(r.records[std::size_t(record - 1)], text, k, mark);
        return true;
      },
      [&](const std::filesystem::path& path, const Roster& r) {
        if (after) after(path, r.records[std::size_t(record - 1)]);
      });
  return record;
}

}  // namespace lv
