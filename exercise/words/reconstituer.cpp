// "Reconstituer": the pupil memorises a paragraph; then most of its words are
// replaced by underscores, punctuation and the shortest words staying visible.
// The pupil types words in any order, and every place a typed word stands in
// is uncovered. The mark counts the wrong words and the helps.
#include "exercise/words/reconstituer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "exercise/words/ecrire.h"
#include "platform/cp850.h"
#include "text/memory_panel.h"

namespace lv::exercise {
namespace erased_text {

// Codes the typed entry accepts.
constexpr int kLowestCode = 33, kHighestCode = 155;
constexpr int kPanelMargin = 10;

namespace {

constexpr char kUnderscore = '_';

constexpr std::string_view kEllipsis = "...";
// Marks that stand as words on their own.
constexpr std::string_view kLoneMarks = "!\"'(),-.:;?";
// What may follow a question or exclamation mark in a word that is only marks.
constexpr std::array<std::string_view, 10> kEndingsAfterQuestion = {
    "\"", ")", "\",", "\".", "),", ").", "\").", ")\".", "\"),", ")\","};
constexpr std::string_view kFinalMarks = "!\"')-:;?";
constexpr std::string_view kLeadingMarks = "\"'(,-.:;";

bool one_of(std::string_view marks, char c) {
  return marks.find(c) != std::string_view::npos;
}

bool starts_with_question(std::string_view w) {
  return !w.empty() && (w.front() == '?' || w.front() == '!');
}

bool is_punctuation_word(std::string_view w) {
  if (w == "???" || w == "!!!") return true;
  if (w.size() == 1) return one_of(kLoneMarks, w.front());
  if (!starts_with_question(w)) return false;
  const std::string_view rest = w.substr(1);
  return std::find(kEndingsAfterQuestion.begin(), kEndingsAfterQuestion.end(), rest) !=
         kEndingsAfterQuestion.end();
}

std::size_t short_word_limit(std::size_t word_count) {
  if (word_count < 10) return 1;
  if (word_count < 25) return 3;
  return 4;
}

// The part of a word to type is word[begin, end); the marks around it are set
// apart one by one, each shown in its place and added to the given list.
struct TypedPart {
  const std::string& word;
  std::vector<std::string>& given;
  std::size_t begin = 0, end = 0;

  std::string_view x() const { return std::string_view(word).substr(begin, end - begin); }
  bool ends_with_one_of(std::string_view marks) const {
    return !x().empty() && one_of(marks, x().back());
  }
  bool starts_with_one_of(std::string_view marks) const {
    return !x().empty() && one_of(marks, x().front());
  }
  void set_apart_last() { given.emplace_back(1, word[--end]); }
  void set_apart_first() { given.emplace_back(1, word[begin++]); }
};

void set_apart_marks(TypedPart& p) {
  if (p.x().ends_with(kEllipsis)) {
    p.end -= kEllipsis.size();  // the dots stay visible, and are not given
  } else {
    if (p.ends_with_one_of(",.")) p.set_apart_last();
    if (p.ends_with_one_of(kFinalMarks)) p.set_apart_last();
    if (p.ends_with_one_of("\")")) p.set_apart_last();
  }
  if (p.starts_with_one_of(kLeadingMarks)) {
    p.set_apart_first();
    if (p.starts_with_one_of("\"(")) p.set_apart_first();
  }
}

Token prepare_token(const std::string& w, std::size_t limit, Prepared& out) {
  Token t{w, w, w, true};
  if (is_punctuation_word(w)) {
    out.given.push_back(w);
    ++out.given_count;
    return t;
  }
  TypedPart part{w, out.given, 0, w.size()};
  set_apart_marks(part);
  t.expected = to_upper(part.x());
  // Only such a part can ever be uncovered: a part without a letter or digit is
  // refused as useless, a character no key gives can never be typed, and a part
  // longer than the panel's line is never seen whole.
  if (t.expected.size() < limit || t.expected.size() > erased_words::kPanelLine ||
      !can_be_typed(t.expected, kLowestCode, kHighestCode)) {
    out.given.push_back(t.expected);
    ++out.given_count;
    return t;
  }
  std::fill(t.display.begin() + static_cast<long>(part.begin),
            t.display.begin() + static_cast<long>(part.end), kUnderscore);
  t.visible = false;
  return t;
}

}  // namespace

int start_row(std::size_t paragraph_length) {
  return memory_panel::reconstituer_start_row(paragraph_length);
}

Prepared prepare_tokens(const std::vector<std::string>& words) {
  Prepared out;
  const std::size_t limit = short_word_limit(words.size());
  out.tokens.reserve(words.size());
  for (const std::string& w : words) out.tokens.push_back(prepare_token(w, limit, out));
  return out;
}

bool useless_everywhere(const std::string& answer) {
  return answer == "'" || (starts_with_question(answer) && is_punctuation_word(answer));
}

int mark_of(int wrong_words, int helps, int erased) {
  // floor(10 - 10E / D - H / 2) in whole numbers, over the common 2D.
  const int numerator = 20 * erased - 20 * wrong_words - helps * erased;
  return numerator <= 0 ? 0 : numerator / (2 * erased);
}

}  // namespace erased_text

namespace {

using erased_text::kHighestCode;
using erased_text::kLowestCode;
// "*" asks for help, typed or clicked on its "[*] = Aide" legend; the field
// starts blanked.
constexpr EntryOptions kAnswerEntry{
    .star_is_help = true, .star_legend = {51, 60}, .blank_first = true};
using erased_text::kPanelMargin;
using erased_text::Prepared;
using erased_text::Token;

constexpr int kFewestErased = 4;
constexpr int kBoxRow = 17, kFieldRow = 18, kMessageRow = 23;
const std::string kHelpAnswer = "*";

struct Game {
  memory_panel::PanelWords whole;  // the paragraph, shown whole where there is room
  int row = 7;                     // the panel's first row
  std::vector<std::string> words;  // the words used: the lines above the entry box
  Prepared prepared;
  std::vector<std::string> found;
  int longest = 0;  // M
  int uncovered = 0, wrong = 0, helps = 0;

  int erased() const { return static_cast<int>(words.size()) - prepared.given_count; }
};

std::vector<std::string> display_forms(const Game& g) {
  std::vector<std::string> out;
  out.reserve(g.prepared.tokens.size());
  for (const Token& t : g.prepared.tokens) out.push_back(t.display);
  return out;
}

void show_paragraph(Ui& ui, const Game& g) {
  text_panel(ui, g.whole.words, g.row, kPanelMargin);
}
void show_display_forms(Ui& ui, const Game& g) {
  text_panel(ui, display_forms(g), g.row, kPanelMargin);
}

void memorise(Ui& ui, const Game& g) {
  show_paragraph(ui, g);
  memory_panel::say_what_is_used(ui, g.whole);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey,
                  "Mémorise le texte puis tape  "_cp + enter_symbol());
  if (key_or_click_wait(ui) == keys::kEscape) quit_prompt(ui, ui.pal.black);
  memory_panel::clear_whole_panel(ui, g.whole);
  clear_row23(ui);
}

// The panel, the prompt and the red entry box; returns the answer in capitals.
std::string ask_word(Ui& ui, const Game& g) {
  Console& con = ui.con;
  con.color(ui.pal.white, ui.pal.blue);
  show_display_forms(ui, g);
  con.color(-1, ui.pal.black);
  clear_row23(ui);
  centred_message(ui, kMessageRow, ui.pal.grey,
                  "Tape un mot" + std::string(20, ' ') + "[*] = Aide");
  const int width = g.longest + 4;
  const double left = 41 - width / 2.0;
  shadow_box(ui, kBoxRow, static_cast<int>(std::nearbyint(left)), width, 2, ui.pal.red);
  con.color(-1, ui.pal.red);
  con.locate(kFieldRow, static_cast<int>(std::floor(left)) + 2);
  const std::string y = typed_entry(ui, ui.pal.white, ui.pal.red, g.longest + 2, kLowestCode,
                                    kHighestCode, kAnswerEntry);
  con.color(-1, ui.pal.black);
  clear_row23(ui);
  return y;
}

void show_help(Ui& ui, Game& g) {
  Console& con = ui.con;
  con.color(-1, ui.pal.blue);
  blank_rows(ui, kBoxRow, 20);
  show_paragraph(ui, g);
  timed_wait(ui, g.wrong / 5.0 + 2);
  ++g.helps;
  memory_panel::clear_whole_panel(ui, g.whole);
  show_display_forms(ui, g);
  con.locate(kMessageRow, 1);
  con.show_cursor(true);
}

void refuse(Ui& ui, std::string_view message) {
  ui.con.beep();
  centred_message(ui, kMessageRow, ui.pal.light_red, message);
  timed_wait(ui, 1);
}

// The whole paragraph again, longer after each wrong word.
void wrong_word(Ui& ui, Game& g) {
  ++g.wrong;
  ui.con.beep();
  error_flash_row23(ui);
  ui.con.color(ui.pal.white, ui.pal.blue);
  // A paragraph longer than the room above the entry box is shown whole over
  // it; the question draws the box again.
  if (!g.whole.all_used()) blank_rows(ui, kBoxRow, 20);
  show_paragraph(ui, g);
  timed_wait(ui, g.wrong / 5.0 + 1);
  memory_panel::clear_whole_panel(ui, g.whole);
  ui.con.color(ui.pal.white, ui.pal.blue);
  show_display_forms(ui, g);
}

// Uncovers every hidden word whose part to type is the answer; returns how many.
int uncover(Game& g, const std::string& y) {
  int n = 0;
  for (Token& t : g.prepared.tokens) {
    if (t.visible || t.expected != y) continue;
    t.display = t.word;
    t.visible = true;
    ++n;
  }
  return n;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Asks for words until every erased one is uncovered.
void rebuild(Ui& ui, Game& g) {
  while (g.uncovered < g.erased()) {
    corner_counter(ui, g.erased(), g.uncovered + 1);
    for (;;) {
      const std::string y = ask_word(ui, g);
      if (y == kHelpAnswer) {
        show_help(ui, g);
      } else if (erased_text::useless_everywhere(y)) {
        refuse(ui, "Inutile");
      } else if (contains(g.found, y)) {
        refuse(ui, "Déjà tapé"_cp);
      } else if (contains(g.prepared.given, y)) {
        refuse(ui, "Inutile");
      } else if (const int n = uncover(g, y); n == 0) {
        wrong_word(ui, g);
      } else {
        g.uncovered += n;
        g.found.push_back(y);
        break;
      }
    }
  }
}

}  // namespace

void reconstituer(ExerciseState& st) {
  Ui& ui = st.ui;
  int lines = 2;
  std::string l1 = "Dans le texte, la plupart des mots vont être effacés."_cp;
  std::string l2 = "Tu devras les retaper.";
  std::string l3;
  summary_box(ui, lines, l1, l2, l3);

  const int p = choose_paragraph(st);
  const std::string& paragraph = st.paragraphs.at(static_cast<std::size_t>(p - 1));
  Game g;
  g.whole = memory_panel::reconstituer_words(paragraph);
  g.row = g.whole.row;
  title_frame(ui);
  // A paragraph longer than the rows above the entry box is used up to its
  // last whole line there, as Ecrire's is.
  g.words.assign(g.whole.words.begin(), g.whole.words.begin() + static_cast<long>(g.whole.used));
  // The entry box fits the longest word the panel shows whole.
  for (const std::string& w : g.words)
    g.longest = std::max(g.longest, static_cast<int>(std::min(w.size(), erased_words::kPanelLine)));
  g.prepared = erased_text::prepare_tokens(g.words);
  if (g.erased() < kFewestErased) too_short_notice(st, TooShort::paragraph);

  memorise(ui, g);
  rebuild(ui, g);

  ui.con.color(-1, ui.pal.blue);
  show_display_forms(ui, g);
  pause_for(ui, 0.8);
  st.mark = erased_text::mark_of(g.wrong, g.helps, g.erased());
  results_screen(st, st.mark);
}

}  // namespace lv::exercise
