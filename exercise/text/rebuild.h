// What the two activities in which the pupil rebuilds a paragraph ("Séparer"
// and "Ponctuer") share: the limits a paragraph must keep to, the editing
// passes that end with "Est-ce correct ?", and the last attempt, made under the
// model.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "exercise/state.h"

namespace lv::exercise {

// Words kept of a paragraph and of the pupil's text.
inline constexpr std::size_t kRebuildWords = 320;

// What differs between the two activities' editing.
struct RebuildRules {
  enum class Editor { spaces, cursor };
  Editor editor = Editor::spaces;
  // A word of this many characters sends the pupil back to the editor with
  // `too_long_message` (CP850) on row 23.
  std::size_t too_long_word = 40;
  std::string too_long_message;
  // The last attempt's editor ends on this row (it starts on row 13).
  int last_bottom = 18;
  // The editor can delete letters, so the pupil can erase the whole text.
  bool can_erase = false;
};

// How an editing pass ended: with the pupil's text, or with the whole text erased.
enum class Pass { edited, erased };

// The paragraph the pupil rebuilds.
struct RebuildModel {
  std::string text;  // as stored, ending with a blank
  std::vector<std::string> words;
  // The pupil's text is tidied by punctuation spacing before it is compared,
  // so it is compared with the paragraph as the same spacing leaves it ("3,5"
  // would otherwise never match).
  std::string target;
  // The largest text the pupil may build: the editors' limit, or the
  // paragraph's length when it is longer.
  std::size_t max_length = 0;
};

// The paragraph choice (when the text has more than one). A paragraph without
// a word gets the too-short notice, one too long to be rebuilt on the screen
// the too-long notice.
RebuildModel choose_model(ExerciseState& st, const RebuildRules& rules);

// Title frame, the paragraph in the text panel, and `prompt` followed by the
// Enter symbol on row 23.
void show_paragraph(Ui& ui, const std::vector<std::string>& words, std::string_view prompt);

// Editing passes on rows 9 to 14 until the pupil says the text is right. The
// text keeps the pupil's changes, tidied by punctuation spacing.
Pass edit_until_confirmed(ExerciseState& st, const RebuildRules& rules, const RebuildModel& model,
                          std::string& text);

// The last attempt: the model in `model_colour` from row 5 above a red line,
// the editor from row 13, then the pupil's words in light red from row 13
// (kept to rows 13 to 20). No confirmation question.
Pass last_attempt(ExerciseState& st, const RebuildRules& rules, const RebuildModel& model,
                  int model_colour, std::string& text);

}  // namespace lv::exercise
