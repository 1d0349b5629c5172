// Writes a full class for the report's browser test: classes/CE2.LVE with 39
// pupils, classes/CE2.TXT with 10 texts and classes/CE2.HIS with a year of
// marks (a rename and a gap among them), all from a fixed seed.
// Usage: make_report_class DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/history.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "platform/files.h"

namespace {

using namespace lv;

// Position matters here: main treats entry 0 as the pupil who skips no activity, entry 1 as the
// one with the counter gap and entry 2 as the renamed one. Reordering the list moves those cases
// to other pupils.
const std::vector<std::pair<const char*, const char*>> kNames = {
    {"MARTIN", "Léa"},       {"BERNARD", "Tom"},      {"DUBOIS", "Chloé"},
    {"THOMAS", "Hugo"},      {"ROBERT", "Manon"},     {"RICHARD", "Lucas"},
    {"PETIT", "Emma"},       {"DURAND", "Théo"},      {"LEROY", "Inès"},
    {"MOREAU", "Nathan"},    {"SIMON", "Jade"},       {"LAURENT", "Louis"},
    {"LEFEBVRE", "Camille"}, {"MICHEL", "Enzo"},      {"GARCIA", "Sarah"},
    {"DAVID", "Mathis"},     {"BERTRAND", "Lola"},    {"ROUX", "Paul"},
    {"VINCENT", "Zoé"},      {"FOURNIER", "Gabriel"}, {"MOREL", "Louise"},
    {"GIRARD", "Raphaël"},   {"ANDRE", "Alice"},      {"LEFEVRE", "Jules"},
    {"MERCIER", "Léna"},     {"DUPONT", "Arthur"},    {"LAMBERT", "Juliette"},
    {"BONNET", "Adam"},      {"FRANCOIS", "Rose"},    {"MARTINEZ", "Noé"},
    {"LEGRAND", "Ambre"},    {"GARNIER", "Maël"},     {"FAURE", "Anna"},
    {"ROUSSEAU", "Sacha"},   {"BLANC", "Romane"},     {"GUERIN", "Timothée"},
    {"MULLER", "Éloïse"},    {"HENRY", "Maximilien"}, {"DE LA FONTAINE", "Marie-charlotte"},
};

// Indexed by text number minus one, so main's loop over texts 1 to 10 needs at least ten titles.
// The third holds a tag, an ampersand and quotes, which HTML treats specially.
const std::vector<const char*> kTitles = {
    "Le chat de Léa",      "La sortie au parc", "Le <b>petit</b> jardin & \"nous\"",
    "Le loup et l'agneau", "La rentrée",        "Un hiver à la montagne",
    "Le marché du samedi", "La lettre de Noël", "Les hirondelles",
    "Le grand voyage"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_report_class DIR\n");
    return 2;
  }
  const std::filesystem::path classes = std::filesystem::path(argv[1]) / "classes";
  std::filesystem::create_directories(classes);
  std::vector<ClassText> texts;
  for (const char* t : kTitles)
    texts.push_back(
        {cp850::from_utf8(t), {cp850::from_utf8("Il était une fois un texte à lire.")}});
  files::write_file_atomic(classes / "CE2.TXT", format_class_texts(texts));

  // One generator serves the whole run, so an added or removed draw changes everything generated
  // after it.
  std::mt19937 rnd(2027);
  Roster r;
  r.count = static_cast<int>(kNames.size());
  std::string history = history_header();
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    PupilRecord& p = r.records[i];
    p.surname = cp850::from_utf8(kNames[i].first);
    p.first_name = cp850::from_utf8(kNames[i].second);
    // Each pupil has a level and gets better or worse over the year.
    const int level = static_cast<int>(rnd() % 8) + 2;
    // -1, 0 or 1; the cast comes before the subtraction because the draw is unsigned and would
    // wrap below zero.
    const int trend = static_cast<int>(rnd() % 3) - 1;
    int day = 0;
    for (int t = 1; t <= 10; ++t) {
      for (int k = 1; k <= kScoredActivities; ++k) {
        // The draw stands before the test on i, so the first pupil uses up a number here too,
        // though he never skips.
        if ((rnd() % 10) < 2 && !(i == 0)) continue;  // not every activity is done
        // Integer division moves the level one point every three texts: with trend 1 the step is 0
        // for texts 1 to 3, 1 from text 4, 2 from 7 and 3 at 10.
        const int step = (t - 1) * trend / 3;
        // Level 9 with step 3 and a draw of 4 gives 14, held to 10.
        const int mark = std::clamp(level + step + static_cast<int>(rnd() % 5) - 2, 0, 10);
        set_mark(p, t, k, mark);
        ++p.counter;
        HistoryLine h;
        h.event = HistoryEvent::mark;
        char when[32];
        // Months count as 28 days, so every date exists: day 24 gives 01-25 and day 32 gives
        // 02-05. Since day restarts for each pupil, the history is grouped by pupil, not sorted by
        // date.
        std::snprintf(when, sizeof when, "2027-%02d-%02d %02d:%02d:00", 1 + day / 28, 1 + day % 28,
                      9 + k % 7, (7 * k) % 60);
        h.when = when;
        // DUBOIS Chloé was DUBOIT until her first text was done.
        h.surname = i == 2 && t == 1 ? "DUBOIT" : kNames[i].first;
        h.first_name = kNames[i].second;
        h.counter = p.counter;
        h.text = t;
        h.title = kTitles[static_cast<std::size_t>(t - 1)];
        h.activity = k;
        h.mark = mark;
        history += format_history_line(h);
      }
      if (t % 2 == 0) set_mark(p, t, 0, 0);  // "Lire" done on every other text
      // The next mark line of this pupil therefore carries a counter 4 above the previous one.
      if (i == 1 && t == 4) p.counter += 3;   // three exercises that left no line
      // Dated between text 1 (01-01) and text 2 (01-09), with the counter left unchanged. The
      // roster record holds the new surname from the start.
      if (i == 2 && t == 1) {
        HistoryLine h;
        h.event = HistoryEvent::rename;
        h.when = "2027-01-02 08:00:00";
        h.surname = "DUBOIT";
        h.first_name = kNames[i].second;
        h.counter = p.counter;
        h.new_surname = kNames[i].first;
        h.new_first_name = kNames[i].second;
        history += format_history_line(h);
      }
      day += 8;
    }
  }
  files::write_file_atomic(classes / "CE2.LVE", encode_roster(r));
  files::write_file_atomic(classes / "CE2.HIS", history);
  return 0;
}
