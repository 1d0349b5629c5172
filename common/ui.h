// What every screen routine of a program run needs: the platform, the random
// source, the colour set and the few values of the running program that the
// toolkit looks at (activity title and number, pupil's name, colour flag).
#pragma once
#include <string>

#include "common/activity_id.h"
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

// Which program's variant of the shared routines applies.
enum class Flavour { exercise, pupils, transfer };

struct Ui {
  Platform& pf;
  Console& con;
  Random& rnd;
  Flavour flavour = Flavour::exercise;
  Palette pal{};
  int colour_flag = 1;                     // 1 in colour; the hand-off file carries it as item 7
  std::string activity_title;              // CP850; shown by the title frame
  ActivityId activity = ActivityId::none;  // the running activity
  std::string first_name;                  // CP850; empty when no pupil is named
  std::string surname;                     // CP850; the named pupil's
  std::string self_program = programs::kExercise;  // what the quit prompt restarts
};

}  // namespace lv
