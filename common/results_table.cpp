// The results table ("bilan"): one pupil's marks for the eleven scored
// activities on the class's ten texts, with the averages per text and overall.
#include "common/results_table.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "common/handoff.h"
#include "common/toolkit.h"
#include "common/words.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv {
namespace {

// The two stored menu lines; the leading blank of each is not part of a name.
constexpr std::string_view kMenuLine1 = " Lire,Recopier,Ecrire,Séparer,Recoller";
constexpr std::string_view kMenuLine2 =
    " Deviner,Compter,Chercher,Repérer,Trouver,Reconstituer,Ponctuer";

// The width is that of a table row between its outer bars: 4 blanks, 20 for label and dots, 2
// blanks, a bar, then ten mark cells of 3 with 9 bars between them, 66 in all.
constexpr int kFrameCol = 7, kFrameWidth = 66;
constexpr int kFirstLabelRow = 8;
const std::string kDots(30, '.');

// The last name has no comma after it, so it is added once the loop ends. Trimming removes the
// leading blank of the stored lines.
std::vector<std::string> split_at_commas(std::string_view line) {
  std::vector<std::string> names;
  std::string name;
  for (char c : line) {
    if (c == ',') {
      names.push_back(trim(name));
      name.clear();
    } else {
      name += c;
    }
  }
  names.push_back(trim(name));
  return names;
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Column of a number under text t: its last digit lands on 36 + 4 (t - 1).
int mark_column(int text, int value) {
  // A 10 starts one column earlier because it has two digits: under text 3 a 9 goes to column 44
  // and a 10 to columns 43 and 44.
  return 36 + 4 * (text - 1) - (value == 10 ? 1 : 0);
}

std::string heading_text(ResultsVariant v, const PupilRecord& p, const std::string& class_name) {
  const bool pupils = v == ResultsVariant::pupils;
  std::string h = p.first_name + " " + p.surname;
  // Only the pupils' heading names the class; the other variant has it in the screen title
  // already.
  if (pupils) h += " (" + class_name + ")";
  h += " a fait" + basic_number(p.counter) + " exercice";
  if (p.counter > 1) h += "s";
  if (!pupils) h += " de lecture.";
  return h;
}

void draw_heading(Ui& ui, ResultsVariant v, const PupilRecord& p, const std::string& class_name) {
  ui.con.color(-1, ui.pal.brown);
  centred_message(ui, v == ResultsVariant::pupils ? 5 : 4, ui.pal.white,
                  " " + heading_text(v, p, class_name) + " ");
}

void draw_text_numbers(Ui& ui) {
  Console& con = ui.con;
  con.color(ui.pal.light_green, ui.pal.blue);
  con.locate(6, 26);
  con.print("texte n° "_cp);
  // Each number has to fill four cells to stay above its marks, the step mark_column uses. The
  // two-digit 10 would break that pattern and is placed on its own, ending in column 72 like the
  // marks below it.
  for (int t = 1; t <= 9; ++t) con.print(basic_number(t) + "  ");
  con.locate(6, 71);
  con.print("10");
}

void draw_frame(Ui& ui) {
  Console& con = ui.con;
  const std::string dash = "─"_cp, bar = "│"_cp;
  con.color(ui.pal.white, ui.pal.red);
  con.locate(7, kFrameCol);
  con.print("┌"_cp + repeated(dash, kFrameWidth) + "┐"_cp);
  const auto& labels = table_labels();
  for (int a = 1; a <= kScoredActivities; ++a) {
    const std::string& label = labels[static_cast<std::size_t>(a - 1)];
    // The sizes are unsigned, so a label longer than 20 would wrap to a huge count without this
    // test. "Recopier" has 8 characters and gets 12 dots.
    const std::size_t dots = label.size() < 20 ? 20 - label.size() : 0;
    con.locate(kFirstLabelRow + a - 1, kFrameCol);
    con.print(bar + "    " + label + " " + kDots.substr(0, dots) + " " + bar +
              repeated("   " + bar, kMarkBlocks));
  }
  con.locate(19, kFrameCol);
  con.print("└"_cp + repeated(dash, kFrameWidth) + "┘"_cp);
}

void draw_marks(Ui& ui, const PupilRecord& p) {
  Console& con = ui.con;
  con.color(ui.pal.grey, ui.pal.red);
  for (int a = 1; a <= kScoredActivities; ++a) {
    for (int t = 1; t <= kMarkBlocks; ++t) {
      const std::optional<int> v = mark_value(mark_cell(p, t, a));
      // A cell without a value stays blank in the table, and compute_averages leaves it out in the
      // same way.
      if (!v) continue;
      con.locate(kFirstLabelRow + a - 1, mark_column(t, *v));
      con.print(basic_number_bare(*v));
    }
  }
}

void draw_averages(Ui& ui, const Averages& av) {
  Console& con = ui.con;
  con.color(ui.pal.light_cyan, ui.pal.blue);
  con.locate(20, 9);
  con.print("Moyenne par texte " + kDots.substr(0, 6));
  for (int t = 1; t <= kMarkBlocks; ++t) {
    const int m = av.per_text[static_cast<std::size_t>(t - 1)];
    con.locate(20, mark_column(t, m));
    // The dash stands for a text without marks and also for an average that comes out as 0.
    con.print(m == 0 ? std::string("-") : basic_number_bare(m));
  }
  // With a total of 0 there is no overall average to show, so the bottom line is left out.
  if (av.total == 0) return;
  std::string overall = basic_number(av.overall);
  decimal_comma(overall);
  con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.yellow, "Moyenne générale :"_cp + overall + " sur 10");
}

}  // namespace

const std::array<std::string, 12>& activity_names() {
  static const std::array<std::string, 12> names = [] {
    // Converted to CP850 before splitting, so that a label's size is its width on the screen,
    // which draw_frame relies on for its dots.
    std::vector<std::string> all = split_at_commas(cp850::from_utf8(kMenuLine1));
    const std::vector<std::string> second = split_at_commas(cp850::from_utf8(kMenuLine2));
    all.insert(all.end(), second.begin(), second.end());
    std::array<std::string, 12> out{};
    for (std::size_t i = 0; i < out.size() && i < all.size(); ++i) out[i] = all[i];
    return out;
  }();
  return names;
}

// Drops the first name, "Lire", which has no mark cell. Label i therefore belongs to mark cell i +
// 1: labels[0] is "Recopier", cell 1. The history file stores these labels, so renaming one makes
// older lines unreadable to activity_cell.
const std::array<std::string, kScoredActivities>& table_labels() {
  static const std::array<std::string, kScoredActivities> labels = [] {
    std::array<std::string, kScoredActivities> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = activity_names()[i + 1];
    return out;
  }();
  return labels;
}

Averages compute_averages(const PupilRecord& p, Rounding rounding) {
  Averages av;
  int count = 0;
  for (int t = 1; t <= kMarkBlocks; ++t) {
    int text_total = 0, text_count = 0;
    for (int a = 1; a <= kScoredActivities; ++a) {
      const std::optional<int> v = mark_value(mark_cell(p, t, a));
      if (!v) continue;
      text_total += *v;
      ++text_count;
    }
    int m = 0;
    // A total other than 0 means at least one mark was counted, so the division cannot be by zero.
    if (text_total != 0) {
      const double mean = static_cast<double>(text_total) / text_count;
      // nearbyint rounds halves to the even neighbour, as the pupil program did.
      m = static_cast<int>(rounding == Rounding::half_even ? std::nearbyint(mean)
                                                           : std::floor(mean));
    }
    av.per_text[static_cast<std::size_t>(t - 1)] = m;
    // The overall average is taken over single marks, not over the text averages: one 10 in a text
    // and three 4s in another give 22 / 4 = 5.5, not 7.
    av.total += text_total;
    count += text_count;
  }
  if (av.total != 0) {
    // Single precision, as the average was always computed.
    const float tenths =
        std::floor(static_cast<float>(av.total) / static_cast<float>(count) * 10.0f);
    // The average is cut to one decimal, not rounded: 23 / 3 = 7.66 becomes 76 tenths, then 7.6.
    av.overall = static_cast<double>(tenths / 10.0f);
  }
  return av;
}

void results_table(Ui& ui, std::string_view roster_name, int record, ResultsVariant v) {
  const std::string class_name = class_name_of(roster_name);
  const bool pupils = v == ResultsVariant::pupils;
  if (pupils) {
    title_frame(ui, "bilan");
  } else {
    ui.activity_title = "bilan - " + class_name;
    title_frame(ui);
  }
  const PupilRecord p = read_pupil(ui.pf, roster_name, record);
  const Averages av = compute_averages(p, pupils ? Rounding::half_even : Rounding::down);
  // A pupil who has done no exercise gets only the title frame, with no wait for a key. The other
  // variant goes on and draws the table even when it is empty.
  if (pupils && p.counter == 0) return;
  // Exercises done but a total of 0: the screen is cleared and control returns at once, again
  // without a wait.
  if (pupils && av.total == 0) {
    ui.con.color(-1, ui.pal.black);
    ui.con.cls();
    return;
  }
  draw_heading(ui, v, p, class_name);
  draw_text_numbers(ui);
  draw_frame(ui);
  draw_marks(ui, p);
  draw_averages(ui, av);
  ui.con.color(ui.pal.white);
  const int key = key_or_click_wait(ui);
  // Only the pupils' variant treats Escape apart, by starting the pupils' program; otherwise the
  // function returns to its caller with the table still on the screen.
  if (pupils && key == keys::kEscape) {
    ui.con.cls();
    start_program(ui.pf, programs::kPupils);
  }
}

}  // namespace lv
