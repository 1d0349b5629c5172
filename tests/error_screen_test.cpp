// The error screen of the exercise and pupil programs.
#include "common/error_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"
#include "transfer/program.h"

namespace lv {
namespace {

using test::Rig;
using Started = std::vector<std::string>;

// Several codes share one message, and a code with no message gives an empty string rather than a
// general text. Code 5 is one of these, and the test of an unknown code below relies on it.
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
  // A new rig has no hand-off file, so the program fails as soon as it starts. Enter starts it
  // again, which is why its name is expected twice, with one beep for each showing of the screen.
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
  // If the click counted as Enter, the program would be listed twice; only Escape had an effect.
  EXPECT_EQ(test::run_programs(rig, "activ_lv"), (Started{"activ_lv"}));
}

TEST(ErrorScreen, AnUnknownCodeEndsAfterOneKey) {
  Rig rig;
  rig.sb.key(13);
  // With an unknown code Enter is no retry: the call simply returns, and no StartProgram comes out
  // of it.
  with_error_screen(rig.ui, [] { throw RunError(5, "test"); });
  EXPECT_EQ(rig.sb.remaining(), 0u);
  EXPECT_EQ(rig.bg_at(12, 40), 0) << "ended on a black screen";

  Rig shown;
  // With no key in the script, the wait throws and the screen stays as drawn, ready to be
  // compared.
  EXPECT_THROW(with_error_screen(shown.ui, [] { throw RunError(5, "test"); }), ScriptExhausted);
  test::expect_golden_screen(shown, "error_screen_unknown_code");
}

TEST(ErrorScreen, ARestartThatFailsShowsTheScreenAgainWithoutNesting) {
  Rig rig;
  // Pointing to a folder that does not exist makes each restart fail, and that failure brings the
  // screen back.
  rig.pf.bin_dir = rig.dir.path / "no-programs-here";
  rig.ui.self_program = "activ_lv";
  rig.sb.key(13).key(13).key(13).key(27);
  with_error_screen(rig.ui, [] { throw RunError(err::kDiskNotReady, "test"); });
  EXPECT_EQ(rig.sb.remaining(), 0u);
  // One showing for the first error and one for each of the three failed restarts; a single Escape
  // then ends them all.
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

namespace lv {
namespace {

// Nothing unforeseen ends a program off its error screen: memory exhausted is
// "Erreur système n°7", any other exception that is not a run-time error n°51;
// both end the program after one key. A test's end of script is let through.
TEST(ErrorScreen, UnforeseenExceptionsReachTheScreenWithANumber) {
  const struct {
    std::function<void()> body;
    const char* shown;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, "Erreur système n°7"},
      {[] { throw std::length_error("basic_string::_M_create"); }, "Erreur système n°51"},
      {[] { throw std::out_of_range("vector"); }, "Erreur système n°51"},
  };
  for (const auto& c : cases) {
    Rig rig;
    EXPECT_THROW(with_error_screen(rig.ui, c.body), ScriptExhausted);
    EXPECT_NE(rig.row(12).find(c.shown), std::string::npos) << rig.row(12);
    Rig ends;
    ends.sb.key(13);
    with_error_screen(ends.ui, c.body);
    EXPECT_EQ(ends.sb.remaining(), 0u);
    EXPECT_EQ(ends.pf.started.size(), 0u) << "nothing restarted";
  }
  Rig rig;
  EXPECT_THROW(with_error_screen(rig.ui, [] { throw ScriptExhausted("end"); }), ScriptExhausted);
  EXPECT_EQ(rig.con.beeps, 0) << "no error screen for a test's end of script";
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

// An access refused in the data directory says what to do and names the file
// relative to the data directory, cut from its start to fit in the box; it can
// be corrected and the program started again.
TEST(ErrorScreen, AnAccessRefusedNamesTheFileAndWhatToDo) {
  const std::string deep(80, 'd');
  const struct {
    std::string file;  // relative to the data directory
    std::string shown;
  } cases[] = {
      {"classes/CM1.LVE.lck", "Accès refusé : classes/CM1.LVE.lck"},
      // 66 characters at most: the start of the name gives way.
      {"classes/" + deep + "/CM1.LVE.lck",
       "Accès refusé : ..." + std::string(36, 'd') + "/CM1.LVE.lck"},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.ui.self_program = "eleve_lv";
    rig.sb.key(13);
    std::string started;
    try {
      with_error_screen(rig.ui, [&] {
        throw RunError(err::kAccessRefused, "test", (rig.dir.path / c.file).string());
      });
    } catch (const StartProgram& s) {
      started = s.name;
    }
    EXPECT_EQ(started, "eleve_lv") << "Enter restarts the program";
  }
  for (const auto& c : cases) {
    Rig rig;
    EXPECT_THROW(
        with_error_screen(
            rig.ui,
            [&] { throw RunError(err::kAccessRefused, "test", (rig.dir.path / c.file).string()); }),
        ScriptExhausted);
    EXPECT_NE(rig.row(12).find(c.shown), std::string::npos) << rig.row(12);
    EXPECT_EQ(rig.row(12).find("Disquette"), std::string::npos);
    EXPECT_NE(rig.row(13).find("chmod g+w"), std::string::npos) << rig.row(13);
    EXPECT_NE(rig.row(14).find("Corrigez puis tapez"), std::string::npos) << rig.row(14);
    const int col = rig.find_on_row(12, c.shown);
    EXPECT_GE(col, 6);  // the red box fills columns 5 to 76
    EXPECT_LE(col + static_cast<int>(cp850::from_utf8(c.shown).size()) - 1, 75) << "inside the box";
  }
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

// The transfer program: an access refused on the class folder names the file
// and what to do, and its correction prompt runs the step again; a
// write-protected drive A: keeps its floppy message.
TEST(TransferErrorScreen, AnAccessRefusedIsNotAWriteProtectedFloppy) {
  Rig rig;
  rig.ui.style = transfer::screen_style();
  int tries = 0;
  const auto step = [&] {
    if (++tries == 1)
      throw RunError(err::kAccessRefused, "test", (rig.dir.path / "classes/CM1.LVE.lck").string());
  };
  EXPECT_THROW(transfer::disk_step(rig.ui, step), ScriptExhausted);
  EXPECT_NE(rig.row(23).find("Accès refusé : classes/CM1.LVE.lck"), std::string::npos)
      << rig.row(23);
  EXPECT_NE(rig.row(22).find("chmod g+w"), std::string::npos) << rig.row(22);
  EXPECT_EQ(rig.screen().find("disquette"), std::string::npos) << rig.screen();

  Rig again;
  again.ui.style = transfer::screen_style();
  tries = 0;
  again.sb.key(13);
  transfer::disk_step(again.ui, [&] {
    if (++tries == 1) throw RunError(err::kAccessRefused, "test", "/elsewhere/CM1.LVE");
  });
  EXPECT_EQ(tries, 2) << "Enter runs the step again";
  EXPECT_EQ(again.row(22).find("chmod"), std::string::npos) << "the advice goes with the prompt";

  Rig floppy;
  floppy.ui.style = transfer::screen_style();
  std::string started;
  floppy.sb.key(13);
  try {
    transfer::transfer_error(floppy.ui, err::kPermissionDenied);
  } catch (const StartProgram& s) {
    started = s.name;
  }
  EXPECT_EQ(started, "copie_lv");
}

}  // namespace
}  // namespace lv
