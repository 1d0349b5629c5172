// The class report as one self-contained HTML page to look at and print on A4:
// per text a grid of pupils by activities in the activity menu's grade letters
// and colours, then per pupil their marks over time from the class's history
// as small inline SVG charts. Pure: the data in, the page out.
#pragma once
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/history.h"
#include "common/roster.h"

namespace lv {

// `class_name`, the roster's names and the titles are CP850; the history is
// UTF-8; `made_on` is the date printed on the page ("01/01/2027").
std::string report_html(const std::string& class_name, const Roster& roster,
                        const std::vector<ClassText>& texts, const History& history,
                        const std::string& made_on);

// A gap in one pupil's history: `missing` exercises counted between two lines
// of theirs that are not in the history.
struct HistoryGap {
  std::string from, to;  // the two lines' dates and times
  int missing = 0;
};

// One pupil's marks of the history, in file order, followed through renames;
// a deletion or a reset of the class ends what went before. Names are UTF-8.
struct PupilHistory {
  std::vector<HistoryLine> marks;
  std::vector<HistoryGap> gaps;
};
PupilHistory pupil_history(const History& history, const std::string& surname,
                           const std::string& first_name);

}  // namespace lv
