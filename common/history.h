// The history of a class's marks, classes/<class>.HIS beside the roster: every
// recorded mark as one line, with the pupil's names, exercise counter, the
// text's number and title as they were then, so that a pupil's progress can be
// drawn when the roster keeps only the latest mark of each cell.
//
// UTF-8, tab-separated, one event a line, a header line first with the format
// version. The roster stays the record of the marks: the history is appended
// under the class's lock once the roster has been replaced, and a history that
// cannot be written stops nothing.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/roster.h"
#include "platform/files.h"

namespace lv {

inline constexpr int kHistoryVersion = 1;

enum class HistoryEvent {
  mark,         // a mark recorded
  rename,       // the pupil now bears new_surname, new_first_name
  removal,      // the pupil was deleted from the class
  marks_reset,  // every pupil's marks and counter set back to nothing
  class_reset,  // every pupil removed
};

// One line of the history. Names and titles are UTF-8.
struct HistoryLine {
  HistoryEvent event = HistoryEvent::mark;
  std::string when;  // local time "YYYY-MM-DD HH:MM:SS"
  std::string surname, first_name;
  int counter = 0;  // the pupil's exercise counter after the event (mark, rename, removal)
  int text = 0;     // text number 1..10 (mark)
  std::string title;
  int activity = 0;                         // mark cell 1..11 (mark)
  int mark = 0;                             // 0..10 (mark)
  std::string new_surname, new_first_name;  // rename
  bool operator==(const HistoryLine&) const = default;
};

struct History {
  std::vector<HistoryLine> lines;  // in file order
  int skipped = 0;                 // damaged or cut lines left out
  bool other_version = false;      // the header names a format this reader does not know
};

std::string history_header();
// The line as written, "\n" at its end. Tabs and line ends inside a field become blanks.
std::string format_history_line(const HistoryLine& line);
// Any bytes: a line that does not read as a whole event (a cut last line, a
// damaged field, bytes that are not UTF-8) is skipped and counted.
History parse_history(std::string_view bytes);

// The local time as the history writes it.
std::string history_time_now();

// Lines built from a pupil's record as the roster holds it (CP850 names).
HistoryLine history_mark(const PupilRecord& p, int text, std::string_view title_cp850, int k,
                         int mark);
HistoryLine history_rename(const PupilRecord& before, const PupilRecord& after);
HistoryLine history_removal(const PupilRecord& p);
HistoryLine history_reset(bool names_too);

// classes/<class>.HIS for the roster at `roster_file` (same directory, same class name).
std::filesystem::path history_path(const std::filesystem::path& roster_file);
// Appends the line, the class's lock being held by the caller. Never throws:
// false when the history could not be written (the roster is what counts).
bool append_history(const std::filesystem::path& roster_file, const HistoryLine& line,
                    const files::System& sys = files::real_system()) noexcept;

}  // namespace lv
