// "Deviner": a word of the text is hidden behind dots and the pupil proposes
// letters one at a time. Five turns on five words of paragraph 1; a word not
// found costs 2 points, each look at the text through the help 0.25.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv::exercise {
namespace {

constexpr int kTurns = 5;
constexpr std::size_t kMaxWords = 400;
constexpr std::size_t kShortestWord = 4, kLongestWord = 8;
constexpr std::size_t kFewestCandidates = 7;
constexpr int kCleaningPasses = 3;
constexpr int kExtraTries = 5;  // a word of L letters allows L + 5 - 1 proposals
constexpr double kLostWordCost = 2;
constexpr double kHelpCost = 0.25;

constexpr int kBoxCol = 28, kBoxWidth = 24;
constexpr int kTriesBoxRow = 5, kWordBoxRow = 10, kLettersBoxRow = 16;
constexpr int kTriesRow = 6, kWordRow = 12, kLettersRow = 17, kMessageRow = 23;
// "[*] = aide" in the prompt of row 23.
constexpr int kHelpFirstCol = 47, kHelpLastCol = 56;
constexpr uint16_t kHelpKey = '*';
constexpr char kDot = '.';

// One turn: the word in capitals without accents, what the pupil sees of it,
// and the tries.
struct Turn {
  std::string target;
  std::string masked;
  int max_tries = 0;  // T_max
  int used = 1;       // u
  std::size_t uncovered = 0;
  std::vector<char> proposed;  // the letters proposed so far, in order
};

// Only words written with the letters A to Z once in capitals can be uncovered:
// the pupil can propose no other character.
bool can_be_uncovered(const std::string& word) {
  const std::string caps = capitals_of(word);
  return std::all_of(caps.begin(), caps.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The words of 4 to 8 characters, cleaned three times, in text order. Words
// with an apostrophe, a hyphen or a letter the keyboard cannot propose are left
// out here, so that five distinct words can always be picked.
std::vector<std::string> candidates_of(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (std::string w : words) {
    for (int pass = 0; pass < kCleaningPasses; ++pass) clean_word(w);
    if (w.size() < kShortestWord || w.size() > kLongestWord || !can_be_uncovered(w)) continue;
    out.push_back(std::move(w));
    if (out.size() == kMaxWords) break;
  }
  return out;
}

// Picks a candidate not picked in an earlier turn (0-based).
std::size_t pick_word(Ui& ui, std::size_t count, const std::vector<std::size_t>& picked) {
  for (;;) {
    const auto i = static_cast<std::size_t>(ui.rnd.pick(static_cast<int>(count)) - 1);
    if (std::find(picked.begin(), picked.end(), i) == picked.end()) return i;
  }
}

void draw_tries_and_word_boxes(Ui& ui) {
  shadow_box(ui, kTriesBoxRow, kBoxCol, kBoxWidth, 2, ui.pal.red);
  shadow_box(ui, kWordBoxRow, kBoxCol, kBoxWidth, 4, ui.pal.grey);
}

// The proposed letters joined by blanks, in a green box that widens for them.
void show_proposed_letters(Ui& ui, const Turn& turn) {
  std::string s;
  for (char c : turn.proposed) {
    if (!s.empty()) s += ' ';
    s += c;
  }
  const int len = static_cast<int>(s.size());
  if (len > kBoxWidth) {
    shadow_box(ui, kLettersBoxRow, centred_column(s.size()) - 2, len + 2, 2, ui.pal.green);
  } else {
    shadow_box(ui, kLettersBoxRow, kBoxCol, kBoxWidth, 2, ui.pal.green);
  }
  ui.con.color(-1, ui.pal.green);
  centred_message(ui, kLettersRow, ui.pal.white, s);
}

void show_masked_word(Ui& ui, const Turn& turn) {
  ui.con.color(-1, ui.pal.grey);
  centred_message(ui, kWordRow, ui.pal.black, turn.masked);
}

// The tries left, the word and the prompt of row 23.
void show_turn(Ui& ui, const Turn& turn) {
  Console& con = ui.con;
  con.color(-1, ui.pal.red);
  const int left = turn.max_tries - turn.used;
  centred_message(ui, kTriesRow, ui.pal.white,
                  left > 1 ? basic_number_bare(left) + " essais" : std::string("Dernier essai"));
  show_masked_word(ui, turn);
  clear_row23(ui);
  con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey, "Tape une lettre       [*] = aide");
  con.color(ui.pal.black, ui.pal.grey);
}

// The paragraph again, for 0.25 of a point.
void show_help(Ui& ui, const std::vector<std::string>& words, const Turn& turn, double& penalty) {
  penalty += kHelpCost;
  title_frame(ui);
  ui.con.color(-1, ui.pal.blue);
  centred_message(ui, 6, ui.pal.yellow, "Aide");
  text_panel(ui, words, 10, 10);
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
  title_frame(ui);
  draw_tries_and_word_boxes(ui);
  show_proposed_letters(ui, turn);
}

// Accented small letters stand for their plain letter.
char folded_key(uint16_t code) {
  static const std::string accented = "éèêëçùûàâîô"_cp;
  static const std::string plain = "eeeecuuaaio";
  if (code > 255) return 0;
  const char c = static_cast<char>(code);
  const auto i = accented.find(c);
  return i == std::string::npos ? c : plain[i];
}

// Waits for a letter; returns it in capitals, or '*' for the help.
char wait_for_letter(Ui& ui, const Turn& turn) {
  Console& con = ui.con;
  for (;;) {
    show_turn(ui, turn);
    con.flush_input();
    const auto e = con.wait_event(-1);
    if (!e) continue;
    if (e->is_click()) {
      const Click& c = e->click;
      if (c.row == kMessageRow && c.col >= kHelpFirstCol && c.col <= kHelpLastCol) {
        pause_for(ui, 0.3);
        return kHelpKey;
      }
      con.beep();
      continue;
    }
    const Key k = e->key;
    if (k.extended) {
      con.beep();
      continue;
    }
    if (k.code == keys::kEscape) {
      quit_prompt(ui, ui.pal.black);
      continue;
    }
    if (k.code == kHelpKey) return kHelpKey;
    const char c = folded_key(k.code);
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      letters_warning(ui);
      continue;
    }
    return upper_char(c);
  }
}

void letter_already_proposed(Ui& ui) {
  ui.con.beep();
  clear_row23(ui);
  centred_message(ui, kMessageRow, ui.pal.light_red, "Lettre déjà proposée"_cp);
  timed_wait(ui, 0.7);
  clear_row23(ui);
}

// Uncovers every occurrence of the letter. From the last try on, each
// occurrence gives a try back, so that a right letter no longer uses one.
void uncover(Ui& ui, Turn& turn, char letter) {
  const bool last_try = static_cast<int>(turn.proposed.size()) + 2 >= turn.max_tries;
  for (std::size_t i = 0; i < turn.target.size(); ++i) {
    if (turn.target[i] != letter) continue;
    turn.masked[i] = letter;
    show_masked_word(ui, turn);
    ++turn.uncovered;
    if (last_try) --turn.used;
  }
}

void show_solution(Ui& ui, const Turn& turn) {
  Console& con = ui.con;
  con.beep();
  con.color(-1, ui.pal.blue);
  for (int r = 5; r <= 8; ++r) {
    con.locate(r, 1);
    con.print(std::string(80, ' '));
  }
  shadow_box(ui, kWordBoxRow, kBoxCol, kBoxWidth, 4, ui.pal.red);
  con.color(-1, ui.pal.red);
  centred_message(ui, kWordRow, ui.pal.grey, turn.target);
  clear_row23(ui);
  centred_message(ui, kMessageRow, ui.pal.light_red, "Solution");
  if (key_or_click_wait(ui) == keys::kEscape) quit_prompt(ui, ui.pal.black);
  con.color(-1, ui.pal.blue);
}

void show_word_found(Ui& ui, const Turn& turn) {
  title_frame(ui);
  shadow_box(ui, kWordBoxRow, kBoxCol, kBoxWidth, 4, ui.pal.grey);
  ui.con.color(-1, ui.pal.grey);
  centred_message(ui, kWordRow, ui.pal.black, turn.target);
  exact_flash_row23(ui);
  enter_prompt(ui, ui.pal.black, PromptEscape::quit_prompt);
}

// One turn on the word; the penalty grows by 2 when it is not found.
void play_turn(Ui& ui, int t, const std::string& word, const std::vector<std::string>& words,
               double& penalty) {
  Turn turn;
  turn.target = capitals_of(word);
  turn.masked.assign(turn.target.size(), kDot);
  turn.max_tries = static_cast<int>(turn.target.size()) + kExtraTries;

  title_frame(ui);
  corner_counter(ui, kTurns, t);
  shadow_box(ui, kLettersBoxRow, kBoxCol, kBoxWidth, 2, ui.pal.green);
  draw_tries_and_word_boxes(ui);
  for (;;) {
    const char letter = wait_for_letter(ui, turn);
    if (letter == kHelpKey) {
      show_help(ui, words, turn, penalty);
      continue;
    }
    if (std::find(turn.proposed.begin(), turn.proposed.end(), letter) != turn.proposed.end()) {
      letter_already_proposed(ui);
      continue;
    }
    uncover(ui, turn, letter);
    turn.proposed.push_back(letter);
    show_proposed_letters(ui, turn);
    ++turn.used;
    if (turn.used == turn.max_tries) {
      penalty += kLostWordCost;
      show_solution(ui, turn);
      return;
    }
    if (turn.uncovered == turn.target.size()) {
      show_word_found(ui, turn);
      return;
    }
    draw_tries_and_word_boxes(ui);
  }
}

int mark_of(double penalty) {
  return std::max(0, static_cast<int>(std::floor(10 - penalty)));
}

}  // namespace

void deviner(ExerciseState& st) {
  Ui& ui = st.ui;
  int lines = 2;
  std::string l1 = "Tu vas deviner un mot du texte.";
  std::string l2 = "Conseil : cherche d'abord les voyelles.";
  std::string l3;
  summary_box(ui, lines, l1, l2, l3);

  std::vector<std::string> words =
      st.paragraphs.empty() ? std::vector<std::string>{} : split_words(st.paragraphs[0]);
  if (words.size() > kMaxWords) words.resize(kMaxWords);
  const std::vector<std::string> candidates = candidates_of(words);
  if (candidates.size() < kFewestCandidates) too_short_notice(st, TooShort::paragraph);

  double penalty = 0;
  std::vector<std::size_t> picked;
  for (int t = 1; t <= kTurns; ++t) {
    picked.push_back(pick_word(ui, candidates.size(), picked));
    play_turn(ui, t, candidates[picked.back()], words, penalty);
  }
  st.mark = mark_of(penalty);
  results_screen(st, st.mark);
}

}  // namespace lv::exercise
