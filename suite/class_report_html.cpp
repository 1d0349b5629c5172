/*
 * Builds the class report as a single HTML page in a string, with its style sheet and SVG charts
 * inline, and reads or writes no file itself. The roster supplies the present marks and averages:
 * report_html sorts the pupils by name, then text_grid makes one table per text. The history
 * supplies the past: follow_history walks its lines once, in order, and keeps a chain per pupil
 * under the latest name, from which pupil_section draws one chart per activity. Roster and class
 * text strings are CP850 and go through utf8 and then escape, whereas history names are already
 * UTF-8 and are matched against converted roster names.
 */
#include "suite/class_report_html.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "common/results_table.h"
#include "platform/cp850.h"

namespace lv {
namespace {

// A pupil whose last known counter has reached this value gets no further gaps in follow_history.
constexpr int kMaxCounter = 999;

std::string utf8(const std::string& cp850) {
  return cp850::to_utf8(cp850);
}

// Text made safe for HTML, in element content and in attribute values.
std::string escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  // One pass over the source, so the "&" of an entity just written is not escaped again. The bytes
  // of multi-byte UTF-8 characters match none of the cases and pass through unchanged.
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The activity menu's grade letter of a mark.
char grade_letter(int mark) {
  // The same limits appear in the legend of opening and in the bands of chart, and the letters are
  // class names in kStyle. A change here has to be made there too.
  if (mark >= 9) return 'A';
  if (mark >= 7) return 'B';
  if (mark >= 5) return 'C';
  return 'D';
}

// "2027-01-03 14:05:09" as "03/01/2027", and with the time as "03/01/2027 14:05".
std::string french_date(const std::string& when) {
  // Too short to hold a date: returned as it is, since substr throws when it starts past the end.
  // Callers escape the result because such a string comes through unconverted.
  if (when.size() < 10) return when;
  return when.substr(8, 2) + "/" + when.substr(5, 2) + "/" + when.substr(0, 4);
}
std::string french_date_time(const std::string& when) {
  // Sixteen characters reach to the end of the minutes; with fewer, only the date is given.
  if (when.size() < 16) return french_date(when);
  return french_date(when) + " " + when.substr(11, 5);
}

// An exact mean rounded to one decimal with halves up, from integer sum and
// count, with a decimal comma.
std::string mean_one_decimal(int sum, int count) {
  // Adding half the divisor before dividing rounds halves up: a sum of 29 over 4 marks gives 584 /
  // 8 = 73, shown as 7,3, where the exact mean is 7.25. count must not be 0; text_grid checks this
  // before the call.
  const int tenths = (20 * sum + count) / (2 * count);
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

// Puts the number in front and adds the s only from 2 up, so 0 stays singular, as French has it.
std::string plural(int n, const std::string& word) {
  return std::to_string(n) + " " + word + (n > 1 ? "s" : "");
}

int text_count(const std::vector<ClassText>& texts) {
  // Texts past the roster's mark blocks have no cells to show and are left out.
  return std::min(static_cast<int>(texts.size()), kMarkBlocks);
}

std::string activity_name(int k) {
  // k counts from 1, as in mark_cell; the labels are indexed from 0.
  return utf8(table_labels()[static_cast<std::size_t>(k - 1)]);
}

// The pupils of the roster in the order of their names.
std::vector<const PupilRecord*> pupils_by_name(const Roster& roster) {
  std::vector<const PupilRecord*> out;
  // The count is clamped so that a value out of range cannot lead past the records. The pointers
  // refer to the caller's roster, which must outlive the list.
  for (int i = 0; i < std::clamp(roster.count, 0, kMaxPupils); ++i)
    out.push_back(&roster.records[static_cast<std::size_t>(i)]);
  // Compares surnames first, then first names, byte by byte on the stored strings. The stable sort
  // leaves pupils with equal names in roster order.
  std::stable_sort(out.begin(), out.end(), [](const PupilRecord* a, const PupilRecord* b) {
    return std::tie(a->surname, a->first_name) < std::tie(b->surname, b->first_name);
  });
  return out;
}

const char* const kStyle = R"(
@page { size: A4 portrait; margin: 12mm; }
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
html { background: #fff; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 9pt;
       color: #000; margin: 0 auto; max-width: 186mm; }
h1 { font-size: 15pt; margin: 0 0 2mm 0; }
h2 { font-size: 12pt; margin: 0 0 1.5mm 0; }
p { margin: 0 0 1.5mm 0; }
.note { font-size: 8pt; color: #333; }
section.texte + section.texte { break-before: page; page-break-before: always; }
table.grille { border-collapse: collapse; table-layout: fixed; width: 100%; }
table.grille col.nom { width: 50mm; }
table.grille col.activite { width: 9.6mm; }
table.grille col.moyenne { width: 12mm; }
table.grille col.lu { width: 8mm; }
table.grille th, table.grille td { border: 0.3mm solid #777; padding: 0 0.6mm; height: 4.6mm;
       text-align: center; white-space: nowrap; overflow: hidden; }
table.grille th.eleve, table.grille td.eleve { text-align: left; font-size: 8pt;
       white-space: normal; }
table.grille thead th { background: #e8e8e8; font-weight: bold; }
table.grille th.activite { height: 27mm; vertical-align: bottom; padding: 1mm 0; }
table.grille th.activite span { writing-mode: vertical-rl; transform: rotate(180deg);
       display: inline-block; }
table.grille tr { break-inside: avoid; page-break-inside: avoid; }
table.grille tfoot td { background: #f2f2f2; font-weight: bold; }
td.A, span.A { background: #9be79b; }
td.B, span.B { background: #2e9d3a; color: #fff; }
td.C, span.C { background: #f5e43a; }
td.D, span.D { background: #e23b35; color: #fff; }
td small { font-size: 7pt; }
.legende span { display: inline-block; padding: 0 2mm; margin-right: 1mm; border: 0.3mm solid #777; }
section.eleve { break-inside: avoid; page-break-inside: avoid; padding-top: 3mm;
       border-top: 0.4mm solid #999; margin-top: 3mm; }
section.eleves { break-before: page; page-break-before: always; }
.graphes { display: flex; flex-wrap: wrap; gap: 2mm; margin-top: 1mm; }
figure.graphe { margin: 0; width: 44.5mm; break-inside: avoid; page-break-inside: avoid; }
figure.graphe figcaption { font-size: 8pt; font-weight: bold; }
figure.graphe svg { width: 44.5mm; height: 28mm; display: block; }
@media screen { section.texte, section.eleves { margin-top: 6mm; } }
)";

// --- One pupil's history ---

using NameKey = std::pair<std::string, std::string>;

// A pupil followed through changes of name. counter and when describe the last line seen, or the
// last reset of the marks, and serve to measure the gap to the next line.
struct Chain {
  PupilHistory history;
  int counter = -1;  // the last line's counter; -1 before any line
  std::string when;
};

// Follows every pupil of the history from line to line.
std::map<NameKey, std::shared_ptr<Chain>> follow_history(const History& history) {
  std::map<NameKey, std::shared_ptr<Chain>> chains;
  const auto chain_of = [&](const HistoryLine& h) {
    // The first line met under a name starts a chain. A pupil who comes back after a removal
    // therefore starts with an empty one.
    auto& c = chains[{h.surname, h.first_name}];
    if (!c) c = std::make_shared<Chain>();
    return c;
  };
  // A counter that went up by more than one since the pupil's last line.
  const auto note_gap = [](Chain& c, const HistoryLine& h) {
    // With a last counter of 5, a line at 6 follows on, while a line at 8 leaves a gap of 2. A
    // pupil's first line has nothing to be compared with and makes no gap. The gap must be
    // recorded before counter and when are overwritten, as it needs the old date.
    if (c.counter >= 0 && c.counter < kMaxCounter && h.counter > c.counter + 1)
      c.history.gaps.push_back({c.when, h.when, h.counter - c.counter - 1});
    c.counter = h.counter;
    c.when = h.when;
  };
  for (const HistoryLine& h : history.lines) {
    switch (h.event) {
      case HistoryEvent::mark: {
        const auto c = chain_of(h);
        note_gap(*c, h);
        c->history.marks.push_back(h);
        break;
      }
      case HistoryEvent::rename: {
        // A shared pointer of its own, which keeps the chain alive while its entry is erased.
        const auto c = chain_of(h);
        note_gap(*c, h);
        // Erase first, then insert: in the other order, a line whose old and new names are equal
        // would lose the chain. A chain already standing under the new name is replaced.
        chains.erase({h.surname, h.first_name});
        chains[{h.new_surname, h.new_first_name}] = c;
        break;
      }
      case HistoryEvent::removal:
        // Forgets the past, so that a later pupil of the same name does not inherit these marks.
        chains.erase({h.surname, h.first_name});
        break;
      case HistoryEvent::marks_reset:
        // Counters start again from 0; the marks before stay the pupil's past.
        for (auto& [key, c] : chains) {
          // Gaps are then measured from the reset: if the next line has counter 3, two exercises
          // are missing since that date.
          c->counter = 0;
          c->when = h.when;
        }
        break;
      case HistoryEvent::class_reset:
        chains.clear();
        break;
    }
  }
  return chains;
}

// --- Charts ---

// One activity's marks over time: the grade bands, the line, a dot a mark.
std::string chart(const std::vector<const HistoryLine*>& marks) {
  // Sizes in units of the viewBox, which the style sheet scales to the printed figure. marks must
  // not be empty, because the first and last are read for the dates.
  constexpr int kWidth = 200, kHeight = 126, kLeft = 18, kRight = 6, kTop = 6, kPlot = 100;
  // SVG counts y downwards, so high marks get small values: 10 is at 6, 7 at 36 and 0 at 106.
  const auto y_of = [&](int mark) { return kTop + (10 - mark) * kPlot / 10; };
  struct Band {
    int low, high;
    const char* colour;
  };
  // Each band ends where the next begins, so they cover the plot without a gap: the second runs
  // from y 16 (mark 9) to y 36 (mark 7).
  static constexpr std::array<Band, 4> kBands{
      {{9, 10, "#d4f5d4"}, {7, 9, "#b9e3bd"}, {5, 7, "#fbf3b5"}, {0, 5, "#f7c9c7"}}};
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\">";
  for (const Band& b : kBands)
    svg += "<rect x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(y_of(b.high)) +
           "\" width=\"" + std::to_string(kWidth - kLeft - kRight) + "\" height=\"" +
           std::to_string(y_of(b.low) - y_of(b.high)) + "\" fill=\"" + b.colour + "\"/>";
  for (int m : {0, 5, 10})
    svg += "<text x=\"" + std::to_string(kLeft - 3) + "\" y=\"" + std::to_string(y_of(m) + 4) +
           "\" font-size=\"11\" text-anchor=\"end\">" + std::to_string(m) + "</text>";
  const int n = static_cast<int>(marks.size());
  const int span = kWidth - kLeft - kRight - 12;
  // Marks are spaced evenly by rank, not by date. The span is 164, so three marks stand at 24, 106
  // and 188. A single mark goes to the middle, at 106, which also avoids dividing by n - 1 = 0.
  const auto x_of = [&](int i) { return kLeft + 6 + (n == 1 ? span / 2 : i * span / (n - 1)); };
  std::string points;
  for (int i = 0; i < n; ++i)
    points += (i ? " " : "") + std::to_string(x_of(i)) + "," +
              std::to_string(y_of(marks[static_cast<std::size_t>(i)]->mark));
  // A single mark has no line to draw, only its dot.
  if (n > 1)
    svg += "<polyline points=\"" + points +
           "\" fill=\"none\" stroke=\"#1a237e\" stroke-width=\"2.2\"/>";
  for (int i = 0; i < n; ++i) {
    const HistoryLine& h = *marks[static_cast<std::size_t>(i)];
    // The title element inside the circle is what a browser shows when the pointer rests on the
    // dot.
    svg += "<circle cx=\"" + std::to_string(x_of(i)) + "\" cy=\"" + std::to_string(y_of(h.mark)) +
           "\" r=\"3.2\" fill=\"#1a237e\"><title>" + escape(french_date_time(h.when)) + ", texte " +
           std::to_string(h.text) + " « " + escape(h.title) + " » : " + std::to_string(h.mark) +
           " sur 10</title></circle>";
  }
  const std::string first = french_date(marks.front()->when),
                    last = french_date(marks.back()->when);
  svg += "<text x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kHeight - 4) +
         "\" font-size=\"11\">" + escape(first) + "</text>";
  // With one mark both dates would be the same, so only the left one is written.
  if (n > 1)
    svg += "<text x=\"" + std::to_string(kWidth - kRight) + "\" y=\"" +
           std::to_string(kHeight - 4) + "\" font-size=\"11\" text-anchor=\"end\">" + escape(last) +
           "</text>";
  return svg + "</svg>";
}

// --- The page's parts ---

std::string opening(const std::string& class_name, const Roster& roster,
                    const std::vector<ClassText>& texts, const History& history,
                    const std::string& made_on) {
  const int n = text_count(texts);
  std::string out =
      "<header><h1>Classe " + escape(utf8(class_name)) + " : bilan du " + escape(made_on) + "</h1>";
  out += "<p>" + plural(roster.count, "élève") + ", " + plural(n, "texte") +
         " : une page par texte, puis les notes de chaque élève au fil du temps.</p>";
  out +=
      "<p class=\"legende\">Lettres du menu des activités : <span class=\"A\">A : 9 ou 10</span>"
      "<span class=\"B\">B : 7 ou 8</span><span class=\"C\">C : 5 ou 6</span>"
      "<span class=\"D\">D : 0 à 4</span> (la note sur 10 suit la lettre).</p>";
  // This note states the rounding rules in words: they belong to compute_averages, called with
  // half_even, to mean_one_decimal and to the overall average in pupil_section. It has to change
  // along with them.
  out +=
      "<p class=\"note\">Moyenne de l'élève sur un texte : arrondie à l'entier le plus proche, "
      "comme dans le bilan du programme élèves (une demie va vers l'entier pair : 7 et 8 "
      "donnent 8, 6 et 7 donnent 6). Moyenne de l'activité : moyenne exacte des notes de la "
      "colonne, arrondie au dixième, une demie vers le haut. Moyenne générale d'un élève : "
      "tronquée au dixième, comme dans le bilan.</p>";
  // A history of another version is not followed at all, so its skipped lines are not reported as
  // damage. Otherwise the whole sentence agrees with the count: one line "a été laissée", three
  // lines "ont été laissées".
  if (history.other_version)
    out +=
        "<p class=\"note\">L'historique des notes est d'une version plus récente du "
        "logiciel : les graphiques ne sont pas tracés.</p>";
  else if (history.skipped > 0)
    out += "<p class=\"note\">" + plural(history.skipped, "ligne") +
           " de l'historique, endommagée" + (history.skipped > 1 ? "s" : "") + " ou coupée" +
           (history.skipped > 1 ? "s" : "") + ", " + (history.skipped > 1 ? "ont" : "a") +
           " été laissée" + (history.skipped > 1 ? "s" : "") + " de côté.</p>";
  return out + "</header>";
}

// A mark cell: the grade letter in its colour, the mark after it.
std::string mark_td(std::optional<int> mark) {
  // No mark gives an empty cell, whereas a mark of 0 is a real one and shows as D.
  if (!mark) return "<td></td>";
  const char letter = grade_letter(*mark);
  return std::string("<td class=\"") + letter + "\">" + letter + " <small>" +
         std::to_string(*mark) + "</small></td>";
}

std::string text_grid(const Roster& roster, const std::vector<const PupilRecord*>& pupils,
                      const ClassText& text, int t) {
  std::string out = "<section class=\"texte\"><h2>Texte " + std::to_string(t) + " : « " +
                    escape(utf8(text.title)) + " »</h2>";
  // Ends the section before any table is opened, so the tags still balance.
  if (roster.count == 0) return out + "<p>Aucun élève dans la classe.</p></section>";
  out += "<table class=\"grille\"><colgroup><col class=\"nom\">";
  for (int k = 1; k <= kScoredActivities; ++k) out += "<col class=\"activite\">";
  out +=
      "<col class=\"moyenne\"><col class=\"lu\"></colgroup><thead><tr><th class=\"eleve\">"
      "Élève</th>";
  for (int k = 1; k <= kScoredActivities; ++k)
    out += "<th class=\"activite\"><span>" + escape(activity_name(k)) + "</span></th>";
  out +=
      "<th class=\"activite\"><span>Moyenne</span></th><th class=\"activite\"><span>Texte lu"
      "</span></th></tr></thead><tbody>";
  // Sum and count of the marks in each activity column, for the last row. Missing marks enter
  // neither, so they do not pull a mean down as zeros would.
  std::array<int, kScoredActivities> sums{}, counts{};
  for (const PupilRecord* p : pupils) {
    out +=
        "<tr><td class=\"eleve\">" + escape(utf8(p->surname) + " " + utf8(p->first_name)) + "</td>";
    bool any = false;
    for (int k = 1; k <= kScoredActivities; ++k) {
      const auto v = mark_value(mark_cell(*p, t, k));
      if (v) {
        any = true;
        sums[static_cast<std::size_t>(k - 1)] += *v;
        ++counts[static_cast<std::size_t>(k - 1)];
      }
      out += mark_td(v);
    }
    // The average is shown only when this text has at least one mark; otherwise the number from
    // compute_averages would appear as a grade. It is a whole number, so mark_td can give it a
    // letter like any mark.
    out += any ? mark_td(compute_averages(*p, Rounding::half_even).per_text[static_cast<std::size_t>(t - 1)])
               : std::string("<td></td>");
    out += std::string("<td>") + (text_read(*p, t) ? "oui" : "") + "</td></tr>";
  }
  out += "</tbody><tfoot><tr><td class=\"eleve\">Moyenne de l'activité</td>";
  // k counts from 0 here, as it only indexes the two arrays. A column without marks gets an empty
  // cell, which also keeps a zero count away from the division.
  for (int k = 0; k < kScoredActivities; ++k)
    out += "<td>" +
           (counts[static_cast<std::size_t>(k)] == 0
                ? std::string()
                : mean_one_decimal(sums[static_cast<std::size_t>(k)],
                                   counts[static_cast<std::size_t>(k)])) +
           "</td>";
  // The two empty cells stand under the average and "Texte lu" columns.
  return out + "<td></td><td></td></tr></tfoot></table></section>";
}

std::string pupil_section(const PupilRecord& p, const std::vector<ClassText>& texts,
                          const PupilHistory* past) {
  const std::string name = utf8(p.surname) + " " + utf8(p.first_name);
  const Averages av = compute_averages(p, Rounding::half_even);
  // Looks at all mark blocks of the roster, not just those of the class's present texts. Without
  // any mark the sentence says so instead of giving an average.
  bool any_mark = false;
  for (int t = 1; t <= kMarkBlocks; ++t)
    for (int k = 1; k <= kScoredActivities; ++k)
      any_mark |= mark_value(mark_cell(p, t, k)).has_value();
  // The results table's overall average, already cut to tenths.
  const int tenths = static_cast<int>(av.overall * 10 + 0.5);
  const std::string overall = std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
  std::string out =
      "<section class=\"eleve\"><h2>" + escape(name) + "</h2><p>" + plural(p.counter, "exercice") +
      (any_mark ? ", moyenne générale " + overall + " sur 10" : ", pas encore de note") + ".</p>";
  std::string read;
  for (int t = 1; t <= text_count(texts); ++t)
    if (text_read(p, t))
      read += (read.empty() ? "" : ", ") + std::to_string(t) + " « " +
              escape(utf8(texts[static_cast<std::size_t>(t - 1)].title)) + " »";
  out += "<p>Textes lus : " + (read.empty() ? std::string("aucun") : read) + ".</p>";
  // past is null when the history has no chain under this name. A chain without marks, for
  // instance after a rename alone, is treated alike, and its gaps are not listed.
  if (past == nullptr || past->marks.empty())
    return out + "<p class=\"note\">Pas encore de note dans l'historique.</p></section>";
  // One paragraph for the gaps, the first few of them in full, so that the
  // pupil's charts still hold one page.
  constexpr std::size_t kGapsShown = 4;
  if (!past->gaps.empty()) {
    out +=
        "<p class=\"note\">Exercices sans ligne dans l'historique (lectures « Lire », ou notes "
        "enregistrées sur un autre ordinateur) : ";
    for (std::size_t i = 0; i < std::min(past->gaps.size(), kGapsShown); ++i) {
      const HistoryGap& g = past->gaps[i];
      out += (i ? " ; " : "") + plural(g.missing, "exercice") + " entre le " +
             escape(french_date_time(g.from)) + " et le " + escape(french_date_time(g.to));
    }
    // Five gaps give four in full and "et un autre écart"; seven give four and "et 3 autres
    // écarts".
    if (past->gaps.size() > kGapsShown)
      out += past->gaps.size() == kGapsShown + 1
                 ? std::string(" ; et un autre écart")
                 : " ; et " + std::to_string(past->gaps.size() - kGapsShown) + " autres écarts";
    out += ".</p>";
  }
  out += "<div class=\"graphes\">";
  for (int k = 1; k <= kScoredActivities; ++k) {
    // Pointers into past->marks, in the order of the history, which chart takes as the order of
    // time. Activities without marks are skipped, so chart gets at least one.
    std::vector<const HistoryLine*> marks;
    for (const HistoryLine& h : past->marks)
      if (h.activity == k) marks.push_back(&h);
    if (marks.empty()) continue;
    out += "<figure class=\"graphe\"><figcaption>" + escape(activity_name(k)) + " (" +
           plural(static_cast<int>(marks.size()), "note") + ")</figcaption>" + chart(marks) +
           "</figure>";
  }
  return out + "</div></section>";
}

}  // namespace

PupilHistory pupil_history(const History& history, const std::string& surname,
                           const std::string& first_name) {
  // Follows the whole history for a single pupil; report_html does it once for the whole class.
  // The names must be in UTF-8 and be the latest ones the history knows.
  const auto chains = follow_history(history);
  const auto it = chains.find({surname, first_name});
  // Returned as a copy, since the chains end with this function. An unknown name gives an empty
  // history.
  return it == chains.end() ? PupilHistory{} : it->second->history;
}

std::string report_html(const std::string& class_name, const Roster& roster,
                        const std::vector<ClassText>& texts, const History& history,
                        const std::string& made_on) {
  const std::vector<const PupilRecord*> pupils = pupils_by_name(roster);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\"><title>Classe " +
      escape(utf8(class_name)) + " : bilan</title><style>" + kStyle + "</style></head><body>";
  out += opening(class_name, roster, texts, history, made_on);
  for (int t = 1; t <= text_count(texts); ++t)
    out += text_grid(roster, pupils, texts[static_cast<std::size_t>(t - 1)], t);
  if (!pupils.empty()) {
    // Lines of another version are not interpreted: the chains stay empty and no chart is drawn.
    // The map must live through the loop below, which passes pointers into it.
    const auto chains =
        history.other_version ? decltype(follow_history(history)){} : follow_history(history);
    out += "<section class=\"eleves\"><h1>Les notes de chaque élève au fil du temps</h1>";
    for (const PupilRecord* p : pupils) {
      // The keys hold the names as the history has them, in UTF-8, so the roster's names are
      // converted before the search.
      const auto it = chains.find({utf8(p->surname), utf8(p->first_name)});
      out += pupil_section(*p, texts, it == chains.end() ? nullptr : &it->second->history);
    }
    out += "</section>";
  }
  return out + "</body></html>\n";
}

}  // namespace lv
