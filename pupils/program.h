// The state of one run of the pupil program, shared by its screens and the
// teacher's utilities. Everything is read afresh at each start: the hand-off
// file, then the roster.
#pragma once
#include <string>
#include <vector>

#include "common/handoff.h"
#include "common/roster.h"
#include "common/ui.h"

namespace lv::pupils {

struct PupilProgram {
  Ui& ui;
  // As read, with the chosen pupil's record number in `pupil` (0 until a name
  // is chosen, or for no name); the carried value and roster name are kept.
  HandOff handoff;
  std::string class_name;     // the roster name less its extension
  std::vector<Pupil> pupils;  // pupils[r - 1] is record r
  std::vector<int> order;     // display order: record numbers, sorted by surname
};

// The display order of the pupils (record numbers), sorted by surname with the
// program's Shell sort: byte-wise on the CP850 surnames; pupils with the same
// surname keep whatever order the gaps leave them in.
std::vector<int> sort_by_surname(const std::vector<Pupil>& pupils);

// Loads the pupil table from a roster and sorts its display order.
void load_pupil_table(PupilProgram& prog, const Roster& roster);

// One entry of the name-choice screen for a pupil of a class of class_size:
// the bracketed counter in 23 characters up to 26 pupils, the bare counter in
// 16 characters from 27, names shortened to fit (pure).
std::string name_choice_entry(const Pupil& pupil, int class_size);

// Shows the chosen pupil's results table (when the pupil has done something),
// then the text choice, then starts activ_lv. Entered with handoff.pupil 0 for
// " Continuer sans préciser le nom".
[[noreturn]] void launch_sequence(PupilProgram& prog);

}  // namespace lv::pupils
