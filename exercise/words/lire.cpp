// "Lire": the pupil reads one paragraph seven times against a timer; between
// two readings the paragraph passes in one of six fast presentations, at the
// speed chosen at the start. No mark: the results screen lists the reading
// times and the speeds of the first and last readings, and the text counts as read.
#include "exercise/words/lire.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv::exercise {
namespace speed_reading {
namespace {

constexpr std::size_t kLongWord = 20;
constexpr std::size_t kColumnLine = 19;
constexpr double kFadingPauseCap = 0.08;

bool lone_punctuation(const std::string& w) {
  return w == ":" || w == "!" || w == "?" || w == ";";
}

}  // namespace

const std::array<Speed, 5>& speeds() {
  static constexpr std::array<Speed, 5> table = {{
      {"très lente", 1.7},
      {"lente", 1.2},
      {"moyenne", 0.9},
      {"rapide", 0.5},
      {"très rapide", 0.35},
  }};
  return table;
}

std::vector<std::string> bare_word_list(const std::vector<std::string>& words) {
  std::vector<std::string> bare;
  for (const std::string& w : words) {
    if (lone_punctuation(w)) continue;
    std::string b = w;
    strip_punctuation(b);
    bare.push_back(b);
  }
  return bare;
}

bool has_long_word(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(),
                     [](const std::string& w) { return w.size() > kLongWord; });
}

std::vector<std::string> two_column_lines(const std::vector<std::string>& words) {
  const std::size_t n = words.size();
  auto word = [&](std::size_t i) { return i >= 1 && i <= n ? words[i - 1] : std::string(); };
  std::vector<std::string> lines;
  std::string line;
  // A line is shown as soon as the next word would not fit; one step past the
  // last word flushes what is left of a full line.
  for (std::size_t i = 1;; ++i) {
    line += word(i) + " ";
    if (word(i + 1).size() + line.size() > kColumnLine) {
      lines.push_back(line);
      line.clear();
    } else if (i > n) {
      break;
    }
  }
  if (!trim(line).empty()) lines.push_back(line);
  return lines;
}

double fading_pause(const std::array<double, kReadings>& times_s) {
  const double sum = std::accumulate(times_s.begin(), times_s.begin() + 5, 0.0);
  return std::min(sum / 1000.0, kFadingPauseCap);
}

long words_per_hour(int words, double time_s) {
  return static_cast<long>(std::floor(words / time_s * 3600.0));
}

}  // namespace speed_reading

namespace {

using speed_reading::kReadings;

constexpr int kReadingLimit_s = 40;
constexpr std::size_t kRefusedBelowLength = 120;  // longer paragraphs need 3 seconds at least
constexpr double kShortestReading_s = 3;
constexpr int kPanelRow = 9, kPanelMargin = 10;
constexpr std::string_view kDots = "......................";  // 22 dots
// What the boxes hold: widest word of "Mots en colonne", "Mots au milieu" and
// "Mots n'importe où", and the last row of "Texte en deux colonnes".
constexpr std::size_t kColumnWidest = 74, kMiddleWidest = 28, kAnywhereWidest = 54;
constexpr int kTwoColumnsLastRow = 18;

constexpr std::size_t kMaxWords = 400;

std::string cp(const char* utf8) {
  return cp850::from_utf8(utf8);
}

struct Reading {
  ExerciseState& st;
  double f = 1;  // speed factor
  double p = 0;  // step pause: every delay of a presentation is a timed wait p * f
  int paragraph_number = 1;
  std::string paragraph;
  std::vector<std::string> words;  // the paragraph's words, lone punctuation included
  std::vector<std::string> bare;   // without lone punctuation, stripped
  bool long_word = false;
  std::array<double, kReadings> times_s{};
};

void step_wait(Reading& r) {
  timed_wait(r.st.ui, r.p * r.f);
}

std::string cut(const std::string& s, std::size_t n) {
  return s.substr(0, std::min(s.size(), n));
}

std::string dots(std::size_t n) {
  return std::string(kDots.substr(0, std::min(n, kDots.size())));
}

void print_at(Ui& ui, int row, int col, std::string_view text) {
  ui.con.locate(row, col);
  ui.con.print(text);
}

// Text that starts at `col` and stops at the last column of the screen.
void print_within_row(Ui& ui, int row, int col, const std::string& text) {
  print_at(ui, row, col, cut(text, static_cast<std::size_t>(80 - col + 1)));
}

double choose_the_speed(ExerciseState& st) {
  Ui& ui = st.ui;
  title_frame(ui);
  shadow_box(ui, 7, 25, 30, 2, ui.pal.green);
  ui.con.color(-1, ui.pal.green);
  centred_message(ui, 8, ui.pal.white, "Choix de la vitesse");
  std::vector<std::string> labels;
  for (const auto& s : speed_reading::speeds()) labels.push_back(cp(s.label));
  const int chosen = choice_list(ui, 12, 35, labels, ui.pal.red, ListFrame::boxed, 23, 35);
  return speed_reading::speeds()[static_cast<std::size_t>(std::clamp(chosen, 1, 5) - 1)].factor;
}

void show_the_text(Reading& r) {
  text_panel(r.st.ui, r.words, kPanelRow, kPanelMargin);
}

// One reading against the timer; a long paragraph read in under 3 seconds is
// refused and read again.
double timed_reading(Reading& r) {
  Ui& ui = r.st.ui;
  for (;;) {
    ui.con.color(-1, ui.pal.black);
    centred_message(ui, 23, ui.pal.grey, "Lis le texte puis tape  " + enter_symbol());
    ui.con.color(-1, ui.pal.blue);
    const double t_s =
        std::min(reading_timer(ui, 4, 78, kReadingLimit_s), static_cast<double>(kReadingLimit_s));
    if (t_s >= kShortestReading_s || r.paragraph.size() <= kRefusedBelowLength) {
      ui.con.color(ui.pal.white);
      return t_s;
    }
    title_frame(ui);
    ui.con.beep();
    ui.con.color(-1, ui.pal.black);
    centred_message(ui, 23, ui.pal.light_red, "Tu n'as pas lu le texte !");
    ui.con.color(ui.pal.white, ui.pal.blue);
    timed_wait(ui, 1);
    step_wait(r);
    show_the_text(r);
  }
}

void read_the_text(Reading& r, int k) {
  show_the_text(r);
  corner_counter(r.st.ui, kReadings, k);
  r.times_s[static_cast<std::size_t>(k - 1)] = timed_reading(r);
}

void show_presentation_title(Reading& r, std::string_view title) {
  Ui& ui = r.st.ui;
  shadow_box(ui, 9, 20, 40, 4, ui.pal.brown);
  ui.con.color(-1, ui.pal.brown);
  centred_message(ui, 11, ui.pal.white, title);
  r.p = 2;
  step_wait(r);
  title_frame(ui);
  pause_for(ui, 0.4);
}

// 1. "Mots en colonne": the bare words one per row, in blocks of 14.
void words_in_a_column(Reading& r) {
  Ui& ui = r.st.ui;
  std::size_t widest = 0;
  for (const auto& w : r.bare) widest = std::max(widest, w.size());
  widest = std::min(widest, kColumnWidest);
  const int m = static_cast<int>(widest);
  const int c = 41 - m / 2;
  r.p = 0.4;
  const std::size_t count = r.bare.size();
  for (std::size_t first = 1, last = 14;; first += 14, last += 14) {
    shadow_box(ui, 4, c - 2, m + 2, 15, ui.pal.grey);
    pause_for(ui, 0.5);
    ui.con.color(ui.pal.black, ui.pal.grey);
    const bool last_block = last > count;
    if (last_block) last = count;
    int row = 5;
    for (std::size_t i = first; i <= last; ++i) {
      print_at(ui, row++, c, cut(r.bare[i - 1], widest));
      step_wait(r);
    }
    pause_for(ui, 0.5);
    if (last_block) return;
  }
}

// 2. "Mots au milieu": each word, announced by dots, in the middle of a small box.
void words_in_the_middle(Reading& r) {
  Ui& ui = r.st.ui;
  shadow_box(ui, 10, 25, 28, 4, ui.pal.grey);
  ui.con.color(-1, ui.pal.grey);
  pause_for(ui, 0.5);
  for (const auto& word : r.bare) {
    const std::string w = cut(word, kMiddleWidest);
    r.p = 0.25;
    centred_message(ui, 12, ui.pal.black, dots(w.size()));
    step_wait(r);
    centred_message(ui, 12, ui.pal.black, w);
    step_wait(r);
    centred_message(ui, 12, ui.pal.grey, std::string(w.size(), ' '));
  }
}

// 3. "Mots n'importe où": each word at a random place of a large box.
void words_anywhere(Reading& r) {
  Ui& ui = r.st.ui;
  shadow_box(ui, 4, 10, 60, 15, ui.pal.grey);
  ui.con.color(ui.pal.black, ui.pal.grey);
  for (const auto& word : r.bare) {
    const std::string w = cut(word, kAnywhereWidest);
    const int len = static_cast<int>(w.size());
    const int row = static_cast<int>(ui.rnd.next() * 12) + 6;
    const int col = static_cast<int>(ui.rnd.next() * (55 - len)) + 15;
    print_at(ui, row, col, dots(w.size()));
    r.p = 0.3;
    step_wait(r);
    print_at(ui, row, col, w);
    r.p = 0.5;
    step_wait(r);
    // Blanks as long as the word: a longer word than the 30 blanks of old is wiped whole.
    print_at(ui, row, col, std::string(w.size(), ' '));
  }
}

// 4. "Texte défilant": the paragraph enters from the right and scrolls by.
void scrolling_text(Reading& r) {
  Ui& ui = r.st.ui;
  shadow_box(ui, 10, 25, 28, 4, ui.pal.grey);
  ui.con.color(ui.pal.black, ui.pal.grey);
  pause_for(ui, 0.5);
  const std::size_t length = r.paragraph.size();
  const std::size_t m = std::min<std::size_t>(25, length);
  r.p = 0.12;
  for (std::size_t j = 1; j <= m; ++j) {
    print_at(ui, 12, static_cast<int>(28 + m - j), r.paragraph.substr(0, j));
    if (j != m) step_wait(r);
  }
  for (std::size_t j = 1; j <= length; ++j) {
    print_at(ui, 12, 27, r.paragraph.substr(j - 1, 26));
    step_wait(r);
  }
  ui.con.color(-1, ui.pal.blue);
}

// 5. "Texte s'effaçant": the text panel turns into dots cell by cell.
void fading_text(Reading& r) {
  Ui& ui = r.st.ui;
  Console& con = ui.con;
  constexpr uint8_t kLowerEdge = 223;
  constexpr uint8_t kFrameCodesFrom = 177;
  r.p = 1;
  step_wait(r);
  r.p = speed_reading::fading_pause(r.times_s);
  // The text rows end at the panel's lower edge, within rows 9 to 18.
  int rows = 0;
  for (int row = kPanelRow; row <= kPanelRow + 9; ++row) {
    const uint8_t ch = con.char_at(row, kPanelMargin);
    if (ch == kLowerEdge || ch == ' ') break;
    ++rows;
  }
  con.color(ui.pal.black, ui.pal.grey);
  for (int row = kPanelRow; row < kPanelRow + rows; ++row) {
    for (int col = kPanelMargin; col <= 70; ++col) {
      const uint8_t ch = con.char_at(row, col);
      print_at(ui, row, col, ch == ' ' || ch >= kFrameCodesFrom ? " " : ".");
      step_wait(r);
    }
  }
  con.color(ui.pal.white);
}

// 6. "Texte en deux colonnes": short lines, left then right, each covered by
// dots once read. The lines stop at the box's last row.
void text_in_two_columns(Reading& r) {
  Ui& ui = r.st.ui;
  shadow_box(ui, 5, 10, 60, 14, ui.pal.grey);
  ui.con.color(ui.pal.black, ui.pal.grey);
  pause_for(ui, 0.5);
  const auto lines = speed_reading::two_column_lines(r.words);
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const int row = 8 + static_cast<int>(j / 2);
    if (row > kTwoColumnsLastRow) break;
    const bool left = j % 2 == 0;
    const int col = left ? 20 : 41;
    print_at(ui, row, col, lines[j]);
    r.p = 0.8;
    step_wait(r);
    print_at(ui, row, col, std::string(left ? 20 : 19, '.'));
  }
}

struct Presentation {
  const char* title;  // UTF-8
  void (*show)(Reading&);
};

constexpr std::array<Presentation, 6> kPresentations = {{
    {"Mots en colonne", words_in_a_column},
    {"Mots au milieu", words_in_the_middle},
    {"Mots n'importe où", words_anywhere},
    {"Texte défilant", scrolling_text},
    {"Texte s'effaçant", fading_text},
    {"Texte en deux colonnes", text_in_two_columns},
}};

// Presentation k - 1 then reading k.
void present_then_read(Reading& r, int k) {
  Ui& ui = r.st.ui;
  const auto& pres = kPresentations[static_cast<std::size_t>(k - 2)];
  title_frame(ui);
  if (k == kReadings && r.long_word) {
    show_presentation_title(r, "Dernière lecture"_cp);
  } else {
    show_presentation_title(r, cp(pres.title));
    if (pres.show == fading_text) show_the_text(r);
    pres.show(r);
    enter_prompt(ui, ui.pal.black, PromptEscape::quit_prompt);
    title_frame(ui);
  }
  read_the_text(r, k);
}

void show_the_results(Reading& r) {
  Ui& ui = r.st.ui;
  Console& con = ui.con;
  const Palette& pal = ui.pal;
  con.color(-1, pal.black);
  con.cls();
  con.color(-1, pal.green);
  print_at(ui, 2, 1, std::string(80, ' '));
  centred_message(ui, 2, pal.black, "Résultats Lecture Rapide"_cp);
  print_at(ui, 21, 1, std::string(80, ' '));
  con.color(pal.white, pal.blue);
  con.view_print(3, 20);
  con.cls();
  con.view_print_reset();
  if (!ui.first_name.empty()) print_within_row(ui, 5, 48, ui.first_name + " " + r.st.ui.surname);
  con.color(pal.light_green);
  print_at(ui, 4, 12, "Temps en secondes");
  con.color(pal.light_cyan);
  print_within_row(ui, 6, 48, "Texte : " + r.st.text_title);
  print_within_row(ui, 7, 48,
                   "Paragraphe n°"_cp + basic_number_bare(r.paragraph_number) + " (" +
                       basic_number_bare(static_cast<double>(r.words.size())) + " mots)");

  shadow_box(ui, 5, 9, 22, 14, pal.red);
  for (int k = 1; k <= kReadings; ++k) {
    double& t_s = r.times_s[static_cast<std::size_t>(k - 1)];
    if (t_s < 1) t_s = 1;
    const int row = 4 + 2 * k;
    con.color(pal.yellow, pal.red);
    print_at(ui, row, 12, "lecture n°"_cp + basic_number(k) + " :");
    std::string shown = basic_number(t_s);
    decimal_comma(shown);
    con.color(pal.light_green);
    print_at(ui, row, 26, shown);
  }

  const int n = static_cast<int>(r.words.size());
  auto speed_text = [&](double t_s) {
    return basic_number(static_cast<double>(speed_reading::words_per_hour(n, t_s))) + " mots/heure";
  };
  shadow_box(ui, 9, 48, 20, 10, pal.red);
  con.color(pal.white, pal.red);
  print_at(ui, 10, 51, "Vitesse moyenne");
  print_at(ui, 11, 51, "lecture n°1 :"_cp);
  con.color(pal.light_green);
  print_at(ui, 13, 50, speed_text(r.times_s[0]));
  con.color(pal.white);
  print_at(ui, 15, 51, "Vitesse moyenne");
  print_at(ui, 16, 51, "lecture n°7 :"_cp);
  con.color(pal.light_green);
  print_at(ui, 18, 50, speed_text(r.times_s[kReadings - 1]));
  con.color(pal.white);
}

}  // namespace

void lire(ExerciseState& st) {
  Reading r{st};
  r.f = choose_the_speed(st);
  r.paragraph_number = choose_paragraph(st);
  title_frame(st.ui);
  r.paragraph = st.paragraphs.at(static_cast<std::size_t>(r.paragraph_number - 1));
  r.words = split_words(r.paragraph);
  if (r.words.size() > kMaxWords) r.words.resize(kMaxWords);
  r.long_word = speed_reading::has_long_word(r.words);
  r.bare = speed_reading::bare_word_list(r.words);

  read_the_text(r, 1);
  for (int k = 2; k <= kReadings; ++k) present_then_read(r, k);
  show_the_results(r);
  st.text_read = 1;
}

}  // namespace lv::exercise
