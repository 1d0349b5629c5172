// "Recopier": the copy modes, the check of each key, the line ends that are not
// typed, the errors counted and the mark.
#include "exercise/text/recopier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/mouse.h"
#include "common/roster.h"
#include "exercise/activities.h"
#include "exercise/state.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

// A scripted backend that keeps every distinct row 23 shown and the lock keys in
// force at each wait, with where the cursor stood.
struct Recorder : ScriptedBackend {
  // The state at the moment the program starts waiting for input; the row lets a test pick out the
  // waits inside the copy grid.
  struct Wait {
    bool caps, num, cursor_shown;
    int row;
  };
  std::vector<std::string> rows23;
  std::vector<Wait> waits;

  void present(const Screen& s) override {
    ScriptedBackend::present(s);
    std::string r = screen_row_utf8(s, 23);
    // Only a repeat of the row just before is dropped, so a message that returns after another one
    // is kept again.
    if (rows23.empty() || rows23.back() != r) rows23.push_back(std::move(r));
  }
  std::optional<Event> read_event(double deadline_s) override {
    // Recorded before the base class reads, because that call throws when the script is exhausted
    // and the last wait would otherwise be lost.
    waits.push_back({caps, num, last_shown.cursor_visible, last_shown.row});
    return ScriptedBackend::read_event(deadline_s);
  }
  bool showed(std::string_view text) const {
    for (const std::string& r : rows23)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
};

// Unlike the paragraphs of the other exercises' tests, these must arrive already in CP850: nothing
// is converted here, so a caller with accents does it first.
struct Copy : test::ExerciseDesk<Recorder> {
  explicit Copy(std::vector<std::string> paragraphs) {
    mouse_reset(con);
    // The pointer is switched on so that a test can see the copy screen hide it.
    mouse_show(con);
    ui.activity_title = "Recopier";
    // The count has to be taken before the move on the next line, which leaves the parameter
    // without its paragraphs.
    st.paragraph_count = static_cast<int>(paragraphs.size());
    st.paragraphs = std::move(paragraphs);
  }
};

// The list opens on mode 1, so mode 3 takes two Downs and then Enter.
void choose_mode(ScriptedBackend& sb, int mode) {
  for (int i = 1; i < mode; ++i) sb.ext(keys::kDown);
  sb.key(keys::kEnter);
}

// Keys of a copy, UTF-8: "[x]" is a wrong key x, after which the next key comes
// once the flashes are over; "{n}" is the key of code n, "{^n}" the extended key
// of scan code n.
void type_copy(ScriptedBackend& sb, std::string_view utf8) {
  // After the conversion each character is one byte, so the closing bracket of "[é]" is found two
  // places on, as for "[x]".
  const std::string s = cp850::from_utf8(utf8);
  bool after_wrong = false;
  auto push = [&](uint16_t code, bool extended) {
    // The wait is put before the next key and not after the wrong one. A script that ends on a
    // wrong key therefore stops while that key is still on the screen.
    if (after_wrong) sb.after(7);
    after_wrong = false;
    if (extended)
      sb.ext(code);
    else
      sb.key(code);
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '[' && i + 2 < s.size() && s[i + 2] == ']') {
      // Without the cast to an unsigned byte, a letter above 127 would be negative where char is
      // signed: é, 130 in CP850, would become 65410.
      push(static_cast<uint8_t>(s[i + 1]), false);
      after_wrong = true;
      i += 2;
    } else if (s[i] == '{') {
      // The closing brace must be present, and a plain "{" cannot be typed through this notation.
      const std::size_t end = s.find('}', i);
      const bool extended = s[i + 1] == '^';
      // Skips the brace and, for an extended key, the "^" too: "{27}" gives "27" and "{^75}" gives
      // "75".
      const std::string number = s.substr(i + (extended ? 2 : 1), end - i - (extended ? 2 : 1));
      push(static_cast<uint16_t>(std::stoi(number)), extended);
      i = end;
    } else {
      push(static_cast<uint8_t>(s[i]), false);
    }
  }
}

TEST(Recopier, MarkFromCharactersAndErrors) {
  struct Case {
    int characters, errors, mark;
  };
  // Under 200 characters each error costs a point: 50 with 3 gives 7. From 200 on, two errors cost
  // one point, rounded down: 13 errors cost 6 and give 4, and a single one costs nothing. The mark
  // stops at 0.
  const Case cases[] = {
      {199, 12, 0}, {200, 12, 4}, {200, 13, 4}, {199, 0, 10}, {50, 3, 7},
      {200, 1, 10}, {200, 2, 9},  {480, 25, 0}, {0, 0, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(copy_mark(c.characters, c.errors), c.mark) << c.characters << " " << c.errors;
}

TEST(Recopier, KeysChecksAndErrors) {
  // A word of 79 fills an 80-column line together with its blank; a word of 80 leaves no room for
  // the blank. In both cases the pupil goes on to the next word without typing one.
  const std::string w79(79, 'a'), w80(80, 'b');
  struct Case {
    const char* what;
    std::string paragraph;
    int mode;
    std::string keys;
    int mark, beeps;
  };
  // The mark and the beeps differ on purpose. Every wrong key beeps, but an error counts once per
  // place and only at a letter: "L[x][y][z]e" gives three beeps and a mark of 9, while four wrong
  // keys at a blank, a digit, a comma and an apostrophe leave 10.
  const Case cases[] = {
      {"a wrong key at a letter, then the right one", "Le chat. ", 2, "L[x]e chat.", 9, 1},
      {"three wrong keys at one letter", "Le chat. ", 2, "L[x][y][z]e chat.", 9, 3},
      {"wrong keys at a blank, a digit, a comma and an apostrophe", "Il a 3 ans, l'an. ", 2,
       "Il[x] a [x]3 ans[x], l[x]'an.", 10, 4},
      {"mode 1 takes the Caps Lock characters for punctuation", "A,B;C:D'E(F-G)H=I\"J!K!L. ", 1,
       "a?b.c/d4e5f6g°h+i3j§k{21}l.", 10, 0},
      {"mode 1 takes the mark itself too", "Quoi? Oui. ", 1, "QUOI? OUI.", 10, 0},
      {"mode 1 takes no pair for another mark", "Oui, non. ", 1, "OUI[.], NON.", 10, 1},
      {"mode 2 ignores case", "Ami ami. ", 2, "amI AMI.", 10, 0},
      {"mode 2 refuses e for é", "été. ", 2, "[e]été.", 9, 1},
      {"mode 2 takes É for é", "été. ", 2, "ÉTÉ.", 10, 0},
      {"mode 3 refuses a for A", "Ami. ", 3, "[a]Ami.", 9, 1},
      {"mode 3 refuses A for a", "Ami. ", 3, "A[M]mi.", 9, 1},
      {"mode 3 exact copy", "Ami. ", 3, "Ami.", 10, 0},
      {"a second blank and a blank in column 1 are ignored", "Le chat. ", 2, " Le  chat.", 10, 0},
      {"Backspace and arrows only beep", "Le chat. ", 2, "L{8}{^75}{^72}e chat.", 10, 3},
      {"Escape, then staying", "Le chat. ", 2, "L{27}ne chat.", 10, 1},
      {"a word ending in column 79 needs no blank", w79 + " fin. ", 2, w79 + "fin.", 10, 0},
      {"a blank typed after column 79 is ignored", w79 + " fin. ", 2, w79 + " fin.", 10, 0},
      {"a word ending in column 80 needs no blank", w80 + " fin. ", 2, w80 + "fin.", 10, 0},
      {"a word ending in column 80 after others", "ab " + std::string(77, 'c') + " fin. ", 2,
       "ab " + std::string(77, 'c') + "fin.", 10, 0},
      {"the last word ending in column 80", "ab " + std::string(77, 'c') + " ", 2,
       "ab " + std::string(77, 'c'), 10, 0},
      {"runs of blanks in the paragraph are one", "Le   chat. ", 2, "Le chat.", 10, 0},
  };
  for (const Case& c : cases) {
    Copy copy({cp850::from_utf8(c.paragraph)});
    choose_mode(copy.sb, c.mode);
    type_copy(copy.sb, c.keys);
    // Answers the Enter prompt that follows the last character.
    copy.sb.key(keys::kEnter);
    recopier(copy.st);
    EXPECT_EQ(copy.st.mark, c.mark) << c.what;
    EXPECT_EQ(copy.con.beeps, c.beeps) << c.what;
    EXPECT_EQ(copy.sb.remaining(), 0u) << c.what;
    // The reminder belongs to mode 3 and to a small letter typed for a capital. The opposite
    // mistake, "A[M]mi.", must not bring it up.
    EXPECT_EQ(copy.sb.showed("Utilise les majuscules !"),
              c.mode == 3 && c.keys.find("[a]") != std::string::npos)
        << c.what;
    for (const Recorder::Wait& w : copy.sb.waits) {
      // Keeps only the waits for a key of the copy, whose lines occupy rows 14 to 19; the mode
      // list and the prompts say nothing about the lock keys.
      if (!w.cursor_shown || w.row < 14 || w.row > 19) continue;
      EXPECT_EQ(w.caps, c.mode == 1) << c.what;
      EXPECT_TRUE(w.num) << c.what;
    }
  }
}

using test::repeated;

TEST(Recopier, CountsEveryCharacterToTypeForTheMark) {
  // Three first-try errors: 10 - 1 from 200 characters to type, 10 - 3 under.
  // A line of 16 words ends in column 79 and holds 79 characters to type; runs of
  // blanks count once and line ends not at all.
  const std::string w80(80, 'f');
  struct Case {
    const char* what;
    std::string paragraph, keys;
    int mark;
  };
  // The cases go in pairs around the limit, 200 characters and then 199, so a count wrong by a
  // single blank or line end changes the mark from 9 to 7, or the reverse. In the first, 16 words
  // make 79, 16 more make 79, and eight words with "ab" make 8 x 5 + 2 = 42.
  const Case cases[] = {
      {"79 + 79 + 42 characters", repeated("abcd", 3) + "abcd   " + repeated("abcd", 36) + "ab ",
       repeated("abcd", 40) + "ab", 9},
      {"79 + 79 + 41 characters", repeated("abcd", 3) + "abcd   " + repeated("abcd", 36) + "a ",
       repeated("abcd", 40) + "a", 7},
      {"79 + 41 + 80 characters, the last word ending in column 80",
       repeated("abcd", 24) + "a " + w80 + " ", repeated("abcd", 24) + "a" + w80, 9},
      {"79 + 41 + 79 characters", repeated("abcd", 24) + "a " + w80.substr(1) + " ",
       repeated("abcd", 24) + "a" + w80.substr(1), 7},
  };
  for (const Case& c : cases) {
    Copy copy({c.paragraph});
    choose_mode(copy.sb, 2);
    // Puts a wrong key before each of the first three letters. It replaces the leading "ab" of the
    // keys, which every case therefore has to start with.
    type_copy(copy.sb, "[x]a[x]b[x]" + c.keys.substr(2));
    copy.sb.key(keys::kEnter);
    recopier(copy.st);
    EXPECT_EQ(copy.st.mark, c.mark) << c.what;
    EXPECT_EQ(copy.sb.remaining(), 0u) << c.what;
  }
}

TEST(Recopier, ModeListAndScreen) {
  Copy list({"Le chat dort. "});
  // With no key in the script, the run stops at the list and leaves it on the screen.
  EXPECT_THROW(recopier(list.st), ScriptExhausted);
  EXPECT_EQ(list.text_at(12, 28, 19), "TEXTE EN MAJUSCULES");
  EXPECT_EQ(list.text_at(13, 28, 27), "Majuscules non obligatoires");
  EXPECT_EQ(list.text_at(14, 28, 23), "Majuscules obligatoires");
  EXPECT_EQ(list.bg_at(13, 28), 4);
  EXPECT_EQ(list.text_at(23, 35, 1), "↑");

  // Two model lines, the rule, the grid nine rows lower on grey.
  std::string paragraph;
  // Each word takes four columns with its blank, so 20 of them fill the first line and 5 go to the
  // second.
  for (int i = 0; i < 25; ++i) paragraph += "été ";
  Copy copy({cp850::from_utf8(paragraph)});
  choose_mode(copy.sb, 1);
  EXPECT_THROW(recopier(copy.st), ScriptExhausted);
  // Mode 1 shows the model in capitals without their accents.
  EXPECT_EQ(copy.text_at(5, 1, 8), "ETE ETE ");
  EXPECT_EQ(copy.text_at(6, 1, 4), "ETE ");
  EXPECT_EQ(copy.fg_at(5, 1), 14);
  EXPECT_EQ(copy.bg_at(5, 1), 1);
  EXPECT_EQ(copy.text_at(7, 1, 3), "   ");
  EXPECT_EQ(copy.text_at(11, 1, 80), std::string(80, '_'));
  EXPECT_EQ(copy.fg_at(11, 80), 15);
  // Each letter to type is a dot, while blanks stay blank.
  EXPECT_EQ(copy.text_at(14, 1, 8), "... ... ");
  EXPECT_EQ(copy.text_at(14, 77, 4), "... ");  // 16 words end in column 79
  EXPECT_EQ(copy.text_at(15, 1, 16), "... ... ... ... ");
  // The grey reaches one row above and one below the two lines to copy; row 17 is already the blue
  // background again.
  for (int r : {13, 14, 15, 16}) EXPECT_EQ(copy.bg_at(r, 1), 7) << r;
  EXPECT_EQ(copy.bg_at(17, 1), 1);
  // The copy starts with the cursor on the first dot, the pointer hidden and both lock keys
  // switched on by the exercise.
  EXPECT_EQ(copy.con.row(), 14);
  EXPECT_EQ(copy.con.col(), 1);
  EXPECT_TRUE(copy.con.screen().cursor_visible);
  EXPECT_FALSE(copy.con.mouse().pointer_shown);
  EXPECT_TRUE(copy.sb.caps);
  EXPECT_TRUE(copy.sb.num);
}

TEST(Recopier, WrongKeyShownInRedWithTheFlash) {
  Copy copy({"Le chat. "});
  choose_mode(copy.sb, 2);
  type_copy(copy.sb, "L[x]");
  EXPECT_THROW(recopier(copy.st), ScriptExhausted);
  // The wrong letter stands in the place of the "e" and the rest of the line is untouched.
  EXPECT_EQ(copy.text_at(14, 1, 4), "Lx .");
  EXPECT_EQ(copy.fg_at(14, 2), 4);
  EXPECT_EQ(copy.con.col(), 2);  // the cursor stays at the wrong key
  EXPECT_TRUE(copy.sb.showed("Erreur"));
}

TEST(Recopier, Mode3AsksForCapitalsFirst) {
  Copy copy({"Ami. "});
  choose_mode(copy.sb, 3);
  EXPECT_THROW(recopier(copy.st), ScriptExhausted);
  EXPECT_TRUE(copy.sb.showed("Tu dois utiliser les majuscules."));
  EXPECT_FALSE(copy.sb.caps);
  // The reminder stays for at least two seconds of the scripted clock before the first key of the
  // copy is awaited.
  EXPECT_GE(copy.con.now_s(), 2.0);
}

TEST(Recopier, CopiesTheChosenParagraph) {
  Copy copy({"Un. ", "Deux. "});
  copy.st.paragraph_count = 2;
  // With several paragraphs the choice of one comes before the list of modes; the tests with a
  // single paragraph go straight to the modes.
  copy.sb.ext(keys::kDown).key(keys::kEnter);  // paragraph 2
  choose_mode(copy.sb, 1);
  // No beep and a full mark show that the second paragraph was taken, since "d" would be refused
  // as the first letter of "Un.".
  type_copy(copy.sb, "deux.");
  copy.sb.key(keys::kEnter);
  recopier(copy.st);
  EXPECT_EQ(copy.st.mark, 10);
  EXPECT_EQ(copy.con.beeps, 0);
  EXPECT_EQ(copy.sb.remaining(), 0u);
}

TEST(Recopier, AParagraphBeyondSixLinesIsCutAfterTheSixth) {
  // Sixteen words make a line, so this is seven full lines, one more than the screen takes.
  Copy copy({repeated("abcd", 16 * 7)});
  choose_mode(copy.sb, 2);
  std::string keys = repeated("abcd", 16 * 6);
  keys.pop_back();  // any key would answer the Enter prompt
  type_copy(copy.sb, keys);
  EXPECT_THROW(recopier(copy.st), ScriptExhausted);  // at the Enter prompt
  EXPECT_EQ(copy.text_at(23, 39, 3), "◄─┘");
  EXPECT_EQ(copy.con.beeps, 0);
  // The sixth model line is on row 10, directly above the rule, so a seventh would have to
  // overwrite it.
  EXPECT_EQ(copy.text_at(10, 1, 5), "abcd ");
  EXPECT_EQ(copy.text_at(11, 1, 5), "_____");
  // The sixth line of the grid is row 19, and its last word ends in column 79.
  EXPECT_EQ(copy.text_at(19, 76, 4), "abcd");
  EXPECT_EQ(copy.bg_at(20, 1), 7);
}

TEST(Recopier, AWordLongerThanALineEndsTheCopy) {
  // The 81 letters cannot fit on any line. What comes before them is kept, so "Le" is the whole
  // copy and "fin." is not asked.
  Copy cut({"Le " + std::string(81, 'a') + " fin. "});
  choose_mode(cut.sb, 2);
  type_copy(cut.sb, "Le");
  EXPECT_THROW(recopier(cut.st), ScriptExhausted);  // at the Enter prompt
  EXPECT_EQ(cut.text_at(23, 39, 3), "◄─┘");
  EXPECT_EQ(cut.text_at(5, 1, 4), "Le  ");
  EXPECT_EQ(cut.bg_at(16, 1), 1);

  // Here the long word comes first and leaves nothing to copy: a notice is shown, and after its
  // Enter the activity leaves by asking for a program to start.
  Copy refused({std::string(81, 'a') + " fin. "});
  refused.sb.key(keys::kEnter);
  // Stays empty if nothing is thrown, which then fails the comparison below.
  std::string restarted;
  try {
    recopier(refused.st);
  } catch (const StartProgram& start) {
    restarted = start.name;
  }
  EXPECT_EQ(restarted, "activ_lv");
}

TEST(Recopier, ANoticeSaysWhetherTheParagraphIsTooLongOrTooShort) {
  struct Case {
    std::string paragraph;
    const char* notice;
  };
  const Case cases[] = {
      {std::string(81, 'a') + " fin. ", "Le paragraphe est trop long !"},
      {" ", "Le paragraphe est trop court !"},
  };
  for (const Case& c : cases) {
    Copy refused({c.paragraph});
    // No Enter is queued, so the run stops with the notice still on the screen.
    EXPECT_THROW(recopier(refused.st), ScriptExhausted);  // at the notice's Enter prompt
    EXPECT_NE(screen_row_utf8(refused.con.screen(), 12).find(c.notice), std::string::npos)
        << screen_row_utf8(refused.con.screen(), 12);
  }
}

// The whole road through the exercise program: menu item 2, a copy with two
// first-try errors, the mark in the pupil's record.
TEST(RecopierRun, MarkReachesTheRoster) {
  test::Rig rig;
  rig.write("classes/CM1.TXT", format_class_texts({{"Le chat"_cp, {"Le chat dort. "}},
                                                   {"Deux"_cp, {"Un. ", "Deux. "}}}));
  Roster roster;
  roster.count = 1;
  roster.records[0].surname = "MARTIN";
  roster.records[0].first_name = "Léa"_cp;
  rig.write("classes/CM1.LVE", encode_roster(roster));
  rig.write(kHandOffName, format_handoff(HandOff{0, 1, 1, 1, 0, 2, 1, "CM1.LVE"}));

  rig.sb.ext(keys::kDown).key(keys::kEnter);  // menu: "Recopier"
  choose_mode(rig.sb, 2);
  // Errors at the "e" and at the "h", each corrected at once. The sentence is far below 200
  // characters, so they cost a point each: 10 - 2 = 8.
  type_copy(rig.sb, "L[x]e c[x]hat dort.");
  rig.sb.key(keys::kEnter);           // the Enter prompt after the copy
  rig.sb.after(3).key(keys::kEnter);  // the prompt after the mark is stored
  test::run_programs(rig, "activ_lv");

  // The class file is read again after the run, so the mark is checked as it was stored and not as
  // the exercise held it.
  const Roster after = decode_roster(rig.read("classes/CM1.LVE"));
  // The item is counted from 0: "Recopier", second in the menu, is 1.
  EXPECT_EQ(mark_cell(after.records[0], 1, 1), "08");
  EXPECT_EQ(after.records[0].counter, 1);
  EXPECT_EQ(rig.sb.remaining(), 0u);
}

}  // namespace
}  // namespace lv::exercise
