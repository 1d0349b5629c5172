// The error screen of the exercise and pupil programs.
#include "common/error_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/mouse.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::Rig;
using Started = std::vector<std::string>;

TEST(ErrorScreen, MessagesByCode) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {71, "Disque non prêt"},
      {70, "Disquette protégée"},
      {53, "Problème sur le disque"},
      {57, "Problème sur le disque"},
      {72, "Problème sur le disque"},
      {61, "Disque plein"},
      {25, "Imprimante non prête"},
      {26, "Imprimante non prête"},
      {68, "Imprimante non prête"},
      {27, "Imprimante sans papier"},
      {63, "Élève introuvable dans la classe"},
      {err::kClassInUse, "Classe occupée par un autre ordinateur, réessayez"},
      {err::kSettingsUnreadable, "Fichier livralo.ini illisible ou abîmé"},
      {5, ""},
      {62, ""},
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cp850::to_utf8(error_message(c.code)), c.message) << c.code;
}

TEST(ErrorScreen, AMissingHandOffFileCanBeFixedAndRetried) {
  Rig rig;
  rig.sb.key(13);  // still missing: the same screen again
  EXPECT_EQ(test::run_programs(rig, "activ_lv"), (Started{"activ_lv", "activ_lv"}));
  test::expect_golden_screen(rig, "error_screen_disk");
  EXPECT_EQ(rig.text_at(12, 30, 22), "Problème sur le disque");
  EXPECT_EQ(rig.con.beeps, 2);

  Rig fixed;
  fixed.sb.key(13).key(27);
  EXPECT_EQ(test::run_programs(fixed, "activ_lv"), (Started{"activ_lv", "activ_lv"}));
  EXPECT_EQ(fixed.sb.remaining(), 0u) << "Escape ended the program";
  EXPECT_EQ(fixed.bg_at(12, 40), 0);
  EXPECT_EQ(fixed.text_at(12, 30, 22), std::string(22, ' '));
}

TEST(ErrorScreen, TheExerciseProgramIgnoresClicksThere) {
  Rig rig;
  rig.sb.click(14, 40).key(27);  // the program resets the mouse: clicks do reach it
  EXPECT_EQ(test::run_programs(rig, "activ_lv"), (Started{"activ_lv"}));
}

TEST(ErrorScreen, AnUnknownCodeEndsAfterOneKey) {
  Rig rig;
  rig.sb.key(13);
  with_error_screen(rig.ui, [] { throw RunError(5, "test"); });
  EXPECT_EQ(rig.sb.remaining(), 0u);
  EXPECT_EQ(rig.bg_at(12, 40), 0) << "ended on a black screen";

  Rig shown;
  EXPECT_THROW(with_error_screen(shown.ui, [] { throw RunError(5, "test"); }), ScriptExhausted);
  test::expect_golden_screen(shown, "error_screen_unknown_code");
}

TEST(ErrorScreen, ARestartThatFailsShowsTheScreenAgainWithoutNesting) {
  Rig rig;
  rig.pf.bin_dir = rig.dir.path / "no-programs-here";
  rig.ui.self_program = "activ_lv";
  rig.sb.key(13).key(13).key(13).key(27);
  with_error_screen(rig.ui, [] { throw RunError(err::kDiskNotReady, "test"); });
  EXPECT_EQ(rig.sb.remaining(), 0u);
  EXPECT_EQ(rig.con.beeps, 4);
}

TEST(ErrorScreen, ThePupilProgramTakesAClickAsEnter) {
  Rig rig;
  rig.ui.style = pupil_screen_style();
  rig.ui.self_program = "eleve_lv";
  mouse_reset(rig.con);
  rig.sb.click(3, 3);
  std::string started;
  try {
    with_error_screen(rig.ui, [] { throw RunError(err::kDiskFull, "test"); });
  } catch (const StartProgram& s) {
    started = s.name;
  }
  EXPECT_EQ(started, "eleve_lv");
  EXPECT_EQ(rig.bg_at(12, 40), 1) << "cleared to blue before the restart";
}

}  // namespace
}  // namespace lv
