// "Lire": the word lists, speeds and pauses, and whole sessions of seven
// readings played through the scripted console.
#include "exercise/words/lire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/state.h"
#include "platform/cp850.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

using test::Rig;
using namespace speed_reading;

// Each word is followed by a blank, the last one too, so the length is n × (word size + 1): 34
// times "lapin" makes 204 characters.
std::string repeat_words(const std::string& word, int n) {
  std::string p;
  for (int i = 0; i < n; ++i) p += word + " ";
  return p;
}

// A token that is only a mark such as "!", ":", ";" or "?" leaves the list, but a lone ".", "-" or
// "'" stays. Marks attached to a word are stripped from its ends, while the hyphen inside "dit-il"
// is kept.
TEST(LireWords, BareWordListDropsLonePunctuationAndStrips) {
  struct Case {
    std::string paragraph;
    std::vector<std::string> bare;
  };
  const Case cases[] = {
      {"Le chat ! Il dort . ", {"Le", "chat", "Il", "dort", "."}},
      {"Oui : (dit-il), \"non\" ; vraiment... ? ", {"Oui", "dit-il", "non", "vraiment"}},
      {"a - ' ", {"a", "-", "'"}},
  };
  for (const Case& c : cases) {
    const auto words = split_words(c.paragraph);
    EXPECT_EQ(bare_word_list(words), c.bare) << c.paragraph;
  }
  // The unfiltered split counts the two lone marks as words, hence 6 here against 5 in the bare
  // list.
  EXPECT_EQ(split_words("Le chat ! Il dort . ").size(), 6u);
}

TEST(LireWords, LongWordAndTwoColumnLines) {
  EXPECT_TRUE(has_long_word(split_words("un anticonstitutionnelle ")));  // 21 characters
  EXPECT_FALSE(has_long_word(split_words("un abcdefghijklmnopqrst ")));  // 20
  // A line takes words, each with its blank, up to 20 characters: "Le petit chat dort " is 19, and
  // "sur " would make 23. The paragraph's last line ends in two blanks.
  EXPECT_EQ(two_column_lines(split_words("Le petit chat dort sur le mur du jardin. ")),
            (std::vector<std::string>{"Le petit chat dort ", "sur le mur du ", "jardin.  "}));
  // 19 letters and a blank fill a line exactly, so this is the widest case that must still fit.
  for (const auto& line : two_column_lines(split_words(repeat_words("abcdefghijklmnopqrs", 5))))
    EXPECT_LE(line.size(), 20u) << line;
}

TEST(LireSpeeds, WordsPerHourAndFadingPause) {
  EXPECT_EQ(words_per_hour(60, 30), 7200);
  EXPECT_EQ(words_per_hour(7, 1), 25200);
  // 10 × 3600 / 7 is 5142.86: the fraction is dropped, not rounded.
  EXPECT_EQ(words_per_hour(10, 7), 5142);
  // The expected values fit a thousandth of the sum of the first five times, capped at 0.08: 50
  // gives 0.05, 80 gives 0.08, and 200 still gives 0.08. The last two times must not count, or the
  // first case would sum to 130.
  EXPECT_DOUBLE_EQ(fading_pause({10, 12, 8, 9, 11, 40, 40}), 0.05);
  EXPECT_DOUBLE_EQ(fading_pause({20, 20, 20, 20, 0, 1, 1}), 0.08);
  EXPECT_DOUBLE_EQ(fading_pause({40, 40, 40, 40, 40, 1, 1}), 0.08);
  EXPECT_EQ(speeds()[4].factor, 0.35);
  EXPECT_EQ(cp850::from_utf8(speeds()[0].label), "très lente"_cp);
}

// Longer than any presentation lasts: the key then ends the Enter-key prompt.
constexpr double kAfterThePresentation_s = 5000;

// A session on a rig with the paragraphs given; the script is built step by step.
struct Session {
  Session(Rig& r, const std::vector<std::string>& paragraphs) : rig(r) {
    rig.ui.activity_title = "Lire";
    st.paragraphs = paragraphs;
    st.paragraph_count = static_cast<int>(paragraphs.size());
    st.text_title = "Le jardin";
  }
  // Declared before `st`, whose initialiser reads `rig.ui`; swapping the two members would use the
  // reference before it is bound.
  Rig& rig;
  ExerciseState st{rig.ui};

  // `entry` counts from 1 and the cursor starts on the first entry, so speed 5 takes four Downs
  // before Enter.
  void speed(int entry) {
    for (int i = 1; i < entry; ++i) rig.sb.ext(keys::kDown);
    rig.sb.key(keys::kEnter);
  }
  // A reading ended after `s` whole seconds.
  void read(double s) {
    // The extra half second puts Enter in the middle of a second, so 30.5 elapsed seconds count as
    // 30 with no doubt at the boundary. For 0 the key is there at once.
    if (s > 0) rig.sb.after(s + 0.5);
    rig.sb.key(keys::kEnter);
  }
  void next_presentation() { rig.sb.after(kAfterThePresentation_s).key(keys::kEnter); }
  // False means the script or the time limit ran out first, which leaves the screen as it was at
  // that wait for the test to look at.
  bool run() {
    return test::runs_to_its_end([&] { lire(st); });
  }
  // The time shown for reading k on the results screen.
  std::string time_shown(int k, int length) const { return rig.text_at(4 + 2 * k, 26, length); }
};

TEST(LireSession, SevenReadingsThenTheResults) {
  Rig rig;
  rig.ui.first_name = "Léa"_cp;
  Session s{rig, {"Un petit texte. ", repeat_words("mot", 60)}};
  s.st.ui.surname = "Martin";
  s.speed(1);
  // With two paragraphs a choice comes between the speed and the first reading; sessions with one
  // paragraph script no key for it.
  rig.sb.ext(keys::kDown).key(keys::kEnter);  // paragraph 2
  const double times[] = {30, 5, 12, 8, 9, 11, 0};
  s.read(times[0]);
  for (int k = 2; k <= 7; ++k) {
    s.next_presentation();
    if (k < 7) s.read(times[k - 1]);
  }
  // Reading 7 is never ended: it stops at 40.
  ASSERT_TRUE(s.run());
  EXPECT_EQ(rig.text_at(2, 29, 24), "Résultats Lecture Rapide");
  EXPECT_EQ(rig.text_at(5, 48, 10), "Léa Martin");
  EXPECT_EQ(rig.text_at(6, 48, 17), "Texte : Le jardin");
  EXPECT_EQ(rig.text_at(7, 48, 24), "Paragraphe n°2 (60 mots)");
  EXPECT_EQ(rig.text_at(6, 12, 14), "lecture n° 1 :");
  const std::string shown[] = {" 30", " 5", " 12", " 8", " 9", " 11", " 40"};
  for (int k = 1; k <= 7; ++k)
    EXPECT_EQ(s.time_shown(k, static_cast<int>(shown[k - 1].size())), shown[k - 1]) << k;
  // Row 13 is the first reading, 60 × 3600 / 30 = 7200, and row 18 the last, 60 × 3600 / 40 =
  // 5400.
  EXPECT_EQ(rig.text_at(13, 50, 16), " 7200 mots/heure");
  EXPECT_EQ(rig.text_at(18, 50, 16), " 5400 mots/heure");
  // The activity marks the text as read and gives no mark.
  EXPECT_EQ(s.st.text_read, 1);
  EXPECT_EQ(s.st.mark, 0);
}

TEST(LireSession, AShortParagraphAcceptsAReadingOfZeroShownAsOne) {
  Rig rig;
  Session s{rig, {"Le petit chat dort sur le mur. "}};
  s.speed(5);
  s.read(0);
  for (int k = 2; k <= 7; ++k) {
    s.next_presentation();
    s.read(0);
  }
  ASSERT_TRUE(s.run());
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(s.time_shown(k, 2), " 1") << k;
  // Seven words over the one second shown give 7 × 3600 = 25200; a raw zero could not be divided
  // by.
  EXPECT_EQ(rig.text_at(13, 50, 17), " 25200 mots/heure");
  EXPECT_EQ(rig.con.beeps, 0);
}

// For these 204 characters 2 seconds are refused and 3 accepted. The three runs look at the
// refusal, at the reading that starts again, and at a session that goes on to its end.
TEST(LireSession, ALongParagraphReadTooFastIsRefused) {
  const std::string long_paragraph = repeat_words("lapin", 34);  // 204 characters
  {
    Rig rig;
    Session s{rig, {long_paragraph}};
    s.speed(1);
    s.read(2);
    // The limit is shorter than the 2.5 seconds of the scripted reading, yet the run gets to the
    // refusal: it does not count from the start of the session.
    rig.sb.run_limit_s = 1;  // stops at the wait after the refusal
    EXPECT_FALSE(s.run());
    EXPECT_EQ(rig.text_at(23, 28, 25), "Tu n'as pas lu le texte !");
    EXPECT_EQ(rig.con.beeps, 1);
  }
  {
    Rig rig;
    Session s{rig, {long_paragraph}};
    s.speed(1);
    s.read(2);
    rig.sb.key(keys::kEnter).key(keys::kEnter);  // the two waits after the refusal
    rig.sb.run_limit_s = 0.5;                    // stops in the reading again
    EXPECT_FALSE(s.run());
    EXPECT_EQ(rig.text_at(21, 76, 3), "   ");  // no corner counter this time
    EXPECT_EQ(rig.text_at(9, 10, 5), "lapin");
    // The time starts again from 0 instead of going on from the refused reading.
    EXPECT_EQ(rig.text_at(4, 77, 1), "0");
  }
  {
    Rig rig;
    Session s{rig, {long_paragraph}};
    s.speed(1);
    s.read(2);
    rig.sb.key(keys::kEnter).key(keys::kEnter);
    s.read(3);
    for (int k = 2; k <= 7; ++k) {
      s.next_presentation();
      s.read(3);
    }
    ASSERT_TRUE(s.run());
    // The refused 2 seconds leave no trace in the results, and the single beep below belongs to
    // that refusal.
    EXPECT_EQ(s.time_shown(1, 2), " 3");
    EXPECT_EQ(rig.con.beeps, 1);
  }
}

TEST(LireSession, MotsAuMilieuAtTresRapideShowsEachWordForAFewHundredthsOfASecond) {
  // Both runs stop in "Mots au milieu": the first while "Le" is shown, the
  // second once it has gone; the clock between the two is the word's time.
  double stopped_at[2] = {};
  const double limits[] = {3.45, 3.65};
  for (int i = 0; i < 2; ++i) {
    Rig rig;
    Session s{rig, {"Le chat dort. "}};
    s.speed(5);
    s.read(0);
    s.next_presentation();
    s.read(0);
    rig.sb.run_limit_s = limits[i];
    EXPECT_FALSE(s.run());
    stopped_at[i] = rig.con.now_s();
    EXPECT_EQ(rig.text_at(12, 40, 2), i == 0 ? "Le" : "..");
  }
  // The limits are 0.2 seconds apart but the clocks only 0.175, so a run stops at the end of a
  // pause and not at the limit itself. That makes the difference exact enough to compare.
  EXPECT_NEAR(stopped_at[1] - stopped_at[0], 0.175, 1e-9);
}

// The long word has more than the 20 characters a column line can hold, so after reading 6 there
// is no two-column presentation, only a title and a reading timed like the others.
TEST(LireSession, ALongWordReplacesTheTwoColumnsByTheLastReading) {
  const std::string paragraph = "Une loi anticonstitutionnelle. ";
  {
    Rig rig;
    Session s{rig, {paragraph}};
    s.speed(1);
    s.read(0);
    for (int k = 2; k <= 6; ++k) {
      s.next_presentation();
      s.read(0);
    }
    rig.sb.run_limit_s = 1;
    EXPECT_FALSE(s.run());
    EXPECT_EQ(rig.text_at(11, 33, 16), "Dernière lecture");
  }
  {
    Rig rig;
    Session s{rig, {paragraph}};
    s.speed(1);
    s.read(0);
    for (int k = 2; k <= 6; ++k) {
      s.next_presentation();
      s.read(0);
    }
    rig.sb.key(keys::kEnter);  // the title's wait; no Enter-key prompt follows
    s.read(4);
    ASSERT_TRUE(s.run());
    EXPECT_EQ(s.time_shown(7, 2), " 4");
  }
}

// Runs the session up to the Enter-key prompt after presentation `p`.
void run_to_presentation(Rig& rig, Session& s, int p, double reading_s) {
  s.speed(1);
  s.read(reading_s);
  for (int k = 2; k <= p; ++k) {
    s.next_presentation();
    s.read(reading_s);
  }
  EXPECT_FALSE(s.run());
  (void)rig;
}

TEST(LireSession, TwoColumnsStopAtTheBoxsLastRow) {
  Rig rig;
  Session s{rig, {repeat_words("lapin", 100)}};  // 34 lines: more than the box holds
  run_to_presentation(rig, s, 6, 3);
  // 223 is "▀", the box's lower edge. It must be whole on row 19, with text down to row 18 and
  // nothing on row 20.
  for (int col = 11; col <= 71; ++col) EXPECT_EQ(rig.con.char_at(19, col), 223) << col;
  EXPECT_EQ(rig.text_at(18, 41, 19), std::string(19, '.'));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(rig.con.char_at(20, col), ' ') << col;
}

TEST(LireSession, AWordLongerThanTheBoxStaysInsideMotsNImporteOu) {
  Rig rig;
  Session s{rig, {"Le " + std::string(60, 'a') + " chat "}};
  run_to_presentation(rig, s, 3, 0);
  // Columns 10 to 71 are the inside of the box and 72 is the first one beyond it, which must stay
  // blank on black. Both "chat" and the long word contain an "a", so one left inside would show a
  // word not wholly removed.
  for (int row = 5; row <= 18; ++row) {
    EXPECT_EQ(rig.con.char_at(row, 72), ' ') << row;
    EXPECT_EQ(rig.bg_at(row, 72), 0) << row;
    const std::string inside = rig.text_at(row, 10, 62);
    EXPECT_EQ(inside.find('a'), std::string::npos) << "row " << row << ": " << inside;
  }
}

TEST(LireSession, TheFadingTurnsThePanelToDotsAndStaysInIt) {
  Rig rig;
  Session s{rig, {"Le petit chat dort sur le mur. "}};
  run_to_presentation(rig, s, 5, 0);
  std::string dotted = "Le petit chat dort sur le mur. ";
  // Blanks stay blanks and every other character, the full stop included, becomes a dot.
  for (char& c : dotted) c = c == ' ' ? ' ' : '.';
  EXPECT_EQ(rig.text_at(9, 10, 31), dotted);
  EXPECT_EQ(rig.con.char_at(10, 10), 223);  // the panel's lower edge is left alone
}

TEST(LireThroughTheDriver, TheTextIsRecordedAsRead) {
  Rig rig;
  test::write_one_pupil_class(rig, {"Le petit chat dort sur le mur. "});
  // The session only supplies its script helpers here: the driver takes the paragraph from the
  // class written above, and `run` is not called.
  Session s{rig, {}};
  rig.sb.key(keys::kEnter);  // "Lire", first in the menu
  s.speed(3);
  s.read(4);
  for (int k = 2; k <= 7; ++k) {
    s.next_presentation();
    s.read(4);
  }
  rig.sb.key(keys::kEnter).key(keys::kEnter);  // the recording's wait and prompt
  run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_TRUE(text_read(p, 1));
  EXPECT_EQ(p.counter, 1);
  // The reading counts in the pupil's counter, but all eleven mark cells stay blank.
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(mark_cell(p, 1, k), "  ") << k;
}

}  // namespace
}  // namespace lv::exercise
