// What every screen routine of a program run needs: the platform, the random
// source, the colour set and the few values of the running program that the
// toolkit looks at (activity title, pupil's name, colour flag, screen style).
#pragma once
#include <string>

#include "platform/console.h"
#include "platform/program.h"
#include "platform/random.h"

namespace lv {

// The text-mode colours, held in a set so that the transfer program can switch
// to a monochrome one.
struct Palette {
  int black = 0, blue = 1, green = 2, red = 4, brown = 6, grey = 7, light_green = 10,
      light_cyan = 11, light_red = 12, yellow = 14, white = 15;
};

// The arrow legend of choice lists: bare in grey on black, or with a blank at
// each end in the colours in force (grey on black on row 23).
enum class ListLegend { bare, blank_edged };
// What Escape does in a choice list: the quit prompt, or 0 to the caller.
enum class ListEscape { quit_prompt, returns_zero };

// The choices of the shared routines that differ from one program to another:
// each program passes its own to run_program. The defaults are the exercise
// program's.
struct ScreenStyle {
  ListLegend list_legend = ListLegend::bare;
  ListEscape list_escape = ListEscape::quit_prompt;
  bool enter_ends_yes_no = true;              // else only O, N and Escape end it
  bool escape_at_prompt_to_launcher = false;  // Escape at an Enter-key prompt
  bool error_screen_takes_clicks = false;     // a click there is Enter
  bool changed_text_chosen_again = true;      // error screen: back to the pupil program
};

// The pupil program's screens, shared by the launcher and the text editor.
inline ScreenStyle pupil_screen_style() {
  return {.list_legend = ListLegend::blank_edged,
          .list_escape = ListEscape::returns_zero,
          .enter_ends_yes_no = false,
          .error_screen_takes_clicks = true,
          .changed_text_chosen_again = false};
}

struct Ui {
  Platform& pf;
  Console& con;
  Random& rnd;
  ScreenStyle style{};
  Palette pal{};
  int colour_flag = 1;         // 1 in colour; the hand-off file carries it as item 7
  std::string activity_title;  // CP850; shown by the title frame
  std::string first_name;      // CP850; empty when no pupil is named
  std::string surname;         // CP850; the named pupil's
  std::string self_program = programs::kExercise;  // what the quit prompt restarts
};

}  // namespace lv
