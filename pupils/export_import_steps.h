// The steps of a pupil export or import and the screen pieces both use.
#pragma once
#include <optional>
#include <string>

#include "common/export_file.h"
#include "common/roster.h"
#include "common/ui.h"
#include "platform/drive.h"
#include "pupils/program.h"

namespace lv::pupils::exchange {

inline constexpr int kLegendRow = 23;
inline constexpr int kLegendCol = 35;

struct Name {
  std::string surname;
  std::string first_name;
  bool operator==(const Name&) const = default;
};
Name name_of(const PupilRecord& p);
std::string shown(const Name& n);

// Rows 22 and 24 blanked in the current colours; row 24 one cell short, so
// that its last cell never makes the screen scroll.
void blank_row(Ui& ui, int row);
// The Enter symbol in the corner of row 23, then a key or a click.
int corner_enter_prompt(Ui& ui);
// A message over rows 22 and 23, centred in white, until a key or a click.
void two_line_notice(Ui& ui, const std::string& row22, const std::string& row23);
void writing_pupil(Ui& ui, const Name& n);
// A yes/no question on row 23 from `col`: 'O', 'N' or Escape.
int ask_at(Ui& ui, int col, const std::string& question);
// The same, asked until the answer is O or N.
bool yes_at(Ui& ui, int col, const std::string& question);

// The export file's bytes, or nothing when it is larger than any export file
// (then no export file at all: damaged).
std::optional<std::string> export_bytes(const drive::Drive& d, const std::string& name);

// The teacher's selection written to the export file, the pupils chosen for
// removal then taken out of the class (pupil_export.cpp).
void export_pupils(PupilProgram& pp, const ExportFile& f);
// Pupils of a valid export file added to the class or put over the pupil of
// the same name (pupil_import.cpp).
void import_pupils(PupilProgram& pp, const ExportFile& f);

}  // namespace lv::pupils::exchange
