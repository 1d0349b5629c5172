// The teacher's class report: every pupil's counter, marks, averages and texts
// read, as a text table for the terminal and as CSV for a spreadsheet. Pure:
// it works on the roster and the class texts already read.
#pragma once
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/roster.h"

namespace lv {

// The whole class as a text table (UTF-8): one block a pupil, a row an
// activity, a column a text of the class, then the averages and the texts read.
std::string report_table(const std::string& class_name, const Roster& roster,
                         const std::vector<ClassText>& texts);

// The same as CSV (UTF-8 with a byte-order mark, ";" separated, decimal commas, CR LF): a header
// row, then one row a pupil and text.
std::string report_csv(const Roster& roster, const std::vector<ClassText>& texts);

}  // namespace lv
