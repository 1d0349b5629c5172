// The exercise state: the exercise program's values that every activity receives.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/ui.h"

namespace lv::exercise {

struct ExerciseState {
  Ui& ui;        // screen, clock, random source; pupil's name and activity title
  int mark = 0;  // the running activity leaves its mark 0..10 here
  int line_width = 80;
  int text_number = 1;
  int paragraph_count = 1;
  int pupil_number = 0;  // 0 = no pupil named
  int text_read = 0;     // 1 once "Lire" has been done on the current text
  int entry_flag = 1;
  // The pupil's 15 + 15 name bytes from the pupil program's identity file: the
  // pupil's record is the one holding them. Empty: the record number is
  // checked against the names read at start-up.
  std::string pupil_names;
  std::string class_name;
  std::string roster_name;
  std::string text_title;
  std::vector<std::string> paragraphs;           // paragraph array: paragraphs[0] is paragraph 1
  std::array<std::string, 12> activity_names{};  // menu texts, CP850
  std::array<std::string, 11> mark_cells{};      // pupil's cells for activities 2..12
  std::vector<ClassText> texts;
};

}  // namespace lv::exercise
