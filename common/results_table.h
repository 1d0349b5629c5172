// The results table ("bilan") of one pupil: marks of the eleven scored activities
// on the class's ten texts, averages per text and overall.
#pragma once
#include <array>
#include <string>

#include "common/roster.h"
#include "common/ui.h"

namespace lv {

// The twelve activity names in menu order (CP850), split from the two stored
// menu lines: "Lire", "Recopier" ... "Ponctuer".
const std::array<std::string, 12>& activity_names();
// The row labels, in mark-cell order (CP850): activity names 2 to 12.
const std::array<std::string, kScoredActivities>& table_labels();

// Per-text averages and the overall average of a record. The exercise program
// rounds per-text averages down, the pupil program to the nearest, halves to even.
struct Averages {
  std::array<int, kMarkBlocks> per_text{};
  double overall = 0;  // INT(S / K * 10) / 10, 0 when S is 0
  int total = 0;       // S
};
// How per-text averages are rounded: down, or to the nearest with halves to even.
enum class Rounding { down, half_even };
Averages compute_averages(const PupilRecord& p, Rounding rounding);

// The exercise program's table, or the pupil program's, where Escape restarts
// eleve_lv.
enum class ResultsVariant { exercise, pupils };

// Draws the table for pupil `record` of the roster and waits for a key or a
// click.
void results_table(Ui& ui, std::string_view roster_name, int record,
                   ResultsVariant v = ResultsVariant::exercise);

}  // namespace lv
