// The pupil list: up to 39 short entries in a red framed grid of one, two or
// three columns, picked with the arrows, Enter or a click.
#pragma once
#include <string>
#include <vector>

#include "common/name_grid.h"
#include "common/ui.h"

namespace lv::pupils {

// The star key's result, and whether a list takes the star key (or "$").
inline constexpr int kPickStar = 42;
enum class StarKey { ignored, picks };
// Where the grid's columns stand: the name choice's, or those of the teacher's
// utilities, a few columns further right for one and two columns.
enum class ColumnSet { name_choice, utilities };

// Where the entries of a list of n entries sit (pure): one column of 13 rows,
// or two or three columns as even as they go.
struct PupilGrid : NameGrid {
  int frame_width = 0;  // width passed to the shadow box
};
PupilGrid pupil_grid(int n, int entry_width, ColumnSet set);

// Runs the list. Returns the chosen position 1..n, 0 for Escape, kPickStar for
// the star key when the list takes it. Leaves the foreground white; the caller
// sets the background afterwards.
int pick_pupil(Ui& ui, const std::vector<std::string>& entries, StarKey star, ColumnSet set);

}  // namespace lv::pupils
