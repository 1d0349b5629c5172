#include "suite/class_report.h"

#include <algorithm>
#include <cstdio>

#include "common/results_table.h"
#include "platform/cp850.h"
#include "suite/terminal_text.h"

namespace lv {
namespace {

std::string utf8(const std::string& cp850) {
  return cp850::to_utf8(cp850);
}

// An average with one decimal and a decimal comma ("7,5").
std::string decimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// A mark cell as the teacher reads it: the mark, or nothing.
std::string mark_text(const PupilRecord& p, int text, int k) {
  const auto v = mark_value(mark_cell(p, text, k));
  return v ? std::to_string(*v) : std::string();
}

// A text's average, or nothing when none of its cells holds a mark.
std::string text_average(const PupilRecord& p, const Averages& av, int text) {
  for (int k = 1; k <= kScoredActivities; ++k)
    if (mark_value(mark_cell(p, text, k)))
      return std::to_string(av.per_text[static_cast<std::size_t>(text - 1)]);
  return {};
}

// The overall average, or nothing for a pupil without any mark yet (where the
// results table shows 0, a teacher would read a zero average).
std::string overall_average(const PupilRecord& p, const Averages& av) {
  for (int t = 1; t <= kMarkBlocks; ++t)
    if (!text_average(p, av, t).empty()) return decimal(av.overall);
  return {};
}

// The exact mean of `count` marks summing to `sum`, rounded to one decimal with
// halves up, as a spreadsheet's ROUND(AVERAGE(...);1) gives it: in integers, so
// that 7.25 is 7,3 where binary floating point would give 7,2. Nothing without marks.
std::string exact_mean(int sum, int count) {
  if (count == 0) return {};
  const int tenths = (20 * sum + count) / (2 * count);
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

// The sum and count of the marks of text t (0: every text).
struct MarkSum {
  int sum = 0;
  int count = 0;
};
MarkSum marks_of(const PupilRecord& p, int text) {
  MarkSum m;
  for (int t = text == 0 ? 1 : text; t <= (text == 0 ? kMarkBlocks : text); ++t)
    for (int k = 1; k <= kScoredActivities; ++k)
      if (const auto v = mark_value(mark_cell(p, t, k))) {
        m.sum += *v;
        ++m.count;
      }
  return m;
}

// Texts the report covers: those of the class, at most the roster's blocks.
int text_count(const std::vector<ClassText>& texts) {
  return std::min(static_cast<int>(texts.size()), kMarkBlocks);
}

// A field of the CSV, quoted when it holds the separator, a quote or a line end.
std::string csv_field(const std::string& s) {
  if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// `s` (UTF-8) padded with blanks to `width` characters on screen.
std::string padded(const std::string& s, std::size_t width) {
  std::size_t shown = 0;
  for (unsigned char c : s) shown += (c & 0xC0) != 0x80;
  return shown >= width ? s : s + std::string(width - shown, ' ');
}

// A row of the table, without the blanks of its empty cells at the end.
std::string line(const std::string& row) {
  return row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
}

}  // namespace

std::string report_table(const std::string& class_name, const Roster& roster,
                         const std::vector<ClassText>& texts) {
  const int n = text_count(texts);
  std::string out = "Classe " + utf8(class_name) + " : " + std::to_string(roster.count) +
                    (roster.count > 1 ? " élèves" : " élève") + ", " + std::to_string(n) +
                    (n > 1 ? " textes" : " texte") + "\n";
  for (int t = 1; t <= n; ++t)
    out += "  T" + std::to_string(t) + " = " + utf8(texts[static_cast<std::size_t>(t - 1)].title) +
           "\n";
  constexpr std::size_t kLabel = 14, kCell = 5;
  for (int i = 0; i < roster.count; ++i) {
    const PupilRecord& p = roster.records[static_cast<std::size_t>(i)];
    const Averages av = compute_averages(p, Rounding::half_even);
    out += "\n" + utf8(p.surname) + " " + utf8(p.first_name) + " : " +
           counted(p.counter, "exercice") + ", moyenne générale " +
           (overall_average(p, av).empty() ? "(pas encore de note)" : overall_average(p, av)) +
           "\n";
    std::string head = padded("", kLabel);
    for (int t = 1; t <= n; ++t) head += padded("T" + std::to_string(t), kCell);
    out += line(head);
    for (int k = 1; k <= kScoredActivities; ++k) {
      std::string row = padded(utf8(table_labels()[static_cast<std::size_t>(k - 1)]), kLabel);
      for (int t = 1; t <= n; ++t) row += padded(mark_text(p, t, k), kCell);
      out += line(row);
    }
    std::string mean = padded("Moyenne", kLabel), read = padded("Lu", kLabel);
    for (int t = 1; t <= n; ++t) {
      mean += padded(text_average(p, av, t), kCell);
      read += padded(text_read(p, t) ? "oui" : "", kCell);
    }
    out += line(mean) + line(read);
  }
  return out;
}

std::string report_csv(const Roster& roster, const std::vector<ClassText>& texts) {
  // The byte-order mark lets a spreadsheet tell UTF-8 without asking.
  std::string out = "\xEF\xBB\xBFNom;Prénom;Exercices;Texte;Titre;Lu";
  for (const std::string& label : table_labels()) out += ";" + csv_field(utf8(label));
  out += ";Moyenne du texte;Moyenne générale;Moyenne exacte du texte;Moyenne générale exacte\r\n";
  const int n = text_count(texts);
  for (int i = 0; i < roster.count; ++i) {
    const PupilRecord& p = roster.records[static_cast<std::size_t>(i)];
    const Averages av = compute_averages(p, Rounding::half_even);
    for (int t = 1; t <= n; ++t) {
      out += csv_field(utf8(p.surname)) + ";" + csv_field(utf8(p.first_name)) + ";" +
             std::to_string(p.counter) + ";" + std::to_string(t) + ";" +
             csv_field(utf8(texts[static_cast<std::size_t>(t - 1)].title)) + ";" +
             (text_read(p, t) ? "oui" : "non");
      for (int k = 1; k <= kScoredActivities; ++k) out += ";" + mark_text(p, t, k);
      const MarkSum here = marks_of(p, t), all = marks_of(p, 0);
      out += ";" + text_average(p, av, t) + ";" + overall_average(p, av) + ";" +
             exact_mean(here.sum, here.count) + ";" +
             (overall_average(p, av).empty() ? std::string() : exact_mean(all.sum, all.count)) +
             "\r\n";
    }
  }
  return out;
}

}  // namespace lv
