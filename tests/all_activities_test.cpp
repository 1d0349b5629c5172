// The twelve activities of the menu played one after another on one text, by
// a pupil who watches the screen and answers some items right and some wrong;
// then the pupil's whole record in the roster, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/activity_id.h"
#include "common/results_table.h"
#include "common/roster.h"
#include "common/words.h"
#include "platform/cp850.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

// A text of two paragraphs. The first can be played to its end by every
// activity: seven words of 4 to 8 letters (Deviner, which uses it alone),
// nine of 3 to 11 (Compter), five short words that Reconstituer leaves
// visible, a comma and a full stop to restore and a capital to give back
// (Ponctuer). The second, short, is read and copied ("Lire", "Recopier"), and
// adds its words to the lists drawn from the whole text: Recoller gets a
// fourth word of 5 to 9 letters, Chercher more than ten words of 3 letters
// or more (its short words are then never asked), Trouver a second line.
const std::string kParagraph =
    "Le petit chat gris dort sur le mur du jardin, près de la maison. "_cp;
const std::string kSecond = "Il dort au soleil. ";
const std::vector<std::string> kParagraphs = {kParagraph, kSecond};

// A paragraph as the pupil types it, without its final blank.
std::string typed(const std::string& paragraph) {
  return paragraph.substr(0, paragraph.size() - 1);
}
const std::string kTyped = typed(kParagraph);

// An activity's name as its menu shows it, for the failure messages.
std::string name_of(ActivityId a) {
  return cp850::to_utf8(activity_names()[static_cast<std::size_t>(a) - 1]);
}

// A run of characters on a screen row, CP850, with the column it starts at.
struct Token {
  int col;
  std::string text;
};

// Blanks and frame characters (codes 176 and above but the erasing dash 196)
// separate the tokens of a row.
std::vector<Token> tokens(const Screen& s, int row, int first = 1, int last = kCols) {
  std::vector<Token> out;
  bool in_token = false;
  for (int c = first; c <= last; ++c) {
    const uint8_t ch = cell_at(s, row, c).ch;
    const bool separator = ch == ' ' || ch == 0 || (ch >= 176 && ch != 196);
    if (!separator && !in_token) out.push_back({c, ""});
    if (!separator) out.back().text += static_cast<char>(ch);
    in_token = !separator;
  }
  return out;
}

std::string row_text(const Screen& s, int row) {
  return screen_row_utf8(s, row);
}

std::string screen_text(const Screen& s) {
  std::string all;
  for (int r = 1; r <= kRows; ++r) all += row_text(s, r) + "\n";
  return all;
}

bool shows(const Screen& s, int row, std::string_view utf8) {
  return row_text(s, row).find(utf8) != std::string::npos;
}

// The word alone on row 12 (the red box of a word to memorise), CP850.
std::string word_on_row12(const Screen& s) {
  const auto t = tokens(s, 12);
  return t.size() == 1 ? t[0].text : std::string();
}

// The number of the corner counter on row 21.
int corner_count(const Screen& s) {
  const auto t = tokens(s, 21, 74, 80);
  return t.empty() ? 0 : std::stoi(t.back().text);
}

// A word of the text as the activities that strip punctuation take it.
std::string bare(const std::string& w) {
  std::string out = w;
  while (!out.empty() && (out.back() == ',' || out.back() == '.')) out.pop_back();
  return out;
}

const std::vector<std::string> kWords = split_words(kParagraph);

// The words of the paragraphs with 5 to 9 letters (Recoller) or 4 to 8
// (Deviner), as the pupil knows them from the text.
std::vector<std::string> words_of_length(const std::vector<std::string>& paragraphs,
                                         std::size_t shortest, std::size_t longest) {
  std::vector<std::string> out;
  for (const std::string& p : paragraphs)
    for (const std::string& w : split_words(p))
      if (bare(w).size() >= shortest && bare(w).size() <= longest) out.push_back(bare(w));
  return out;
}

std::string sorted(std::string s) {
  std::sort(s.begin(), s.end());
  return s;
}

// Deviner: the first letter not yet proposed of the first word of paragraph 1
// that fits the uncovered word (capitals, dots for the hidden letters) and the
// letters proposed so far; 0 when none fits.
char letter_to_propose(const std::string& pattern, const std::set<char>& proposed) {
  for (const std::string& w : words_of_length({kParagraph}, 4, 8)) {
    const std::string word = capitals_of(w);
    if (word.size() != pattern.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (pattern[i] == '.' ? proposed.count(word[i]) > 0 : pattern[i] != word[i]) fits = false;
    if (!fits) continue;
    for (const char c : word)
      if (!proposed.count(c)) return lower_char(c);
  }
  return 0;
}

// Deviner: a letter that no word of paragraph 1 has, not yet proposed.
char letter_no_word_has(const std::set<char>& proposed) {
  for (const char c : std::string("bfklquvwxyz"))
    if (!proposed.count(upper_char(c))) return c;
  return 0;
}

// The pupil at the screen. Between two program runs the test names the menu
// item to play; the pupil chooses it, plays it through as its script says,
// and leaves the exercise program waiting in the menu afterwards.
struct Pupil : ScriptedBackend {
  ActivityId item = ActivityId::none;
  // What the pupil keeps in mind while playing one activity.
  struct Play {
    bool chosen = false;       // the item has been clicked in the menu
    std::map<int, int> tries;  // per turn: the answers given so far
    int turn = 0;
    int edits = 0;  // editor passes, or copies typed
    std::string target;
    bool target_pending = false;  // a word was shown, its search is to come
    int count_seen = 0;           // Compter: the target's entries in the list
    std::set<char> letters;       // Deviner: the letters proposed in this turn
    bool turn_started = false;
    std::string on_row[26];  // Repérer: the word last seen on each row
    bool passing = false, wrong_pressed = false;
    int masked = -1;  // Ecrire: the word asked
  } p;
  std::vector<std::string> answers;  // Reconstituer's words, in the order typed
  std::size_t next_answer = 0;
  std::set<ActivityId> paragraph_chosen;  // the items that asked for a paragraph
  // Per item, the messages of row 23 (and of Repérer's results box), in order.
  std::map<ActivityId, std::vector<std::string>> said;

  void start(ActivityId menu_item) {
    item = menu_item;
    p = Play{};
  }

  void type_cp(const std::string& cp850_text) {
    for (const char c : cp850_text) key(static_cast<uint8_t>(c));
  }
  void answer(const std::string& cp850_text) {
    type_cp(cp850_text);
    key(keys::kEnter);
  }

  void present(const Screen& s) override {
    ScriptedBackend::present(s);
    keep_what_is_said(s);
    if (item == ActivityId::reperer) watch_the_words(s);
    if (remaining() > 0) return;
    if (choose_in_the_menu(s) || play(s)) return;
    answer_the_common_screens(s);
  }

  // Row 23, and row 15 of Repérer's results box.
  void keep_what_is_said(const Screen& s) {
    std::vector<std::string>& log = said[item];
    for (const int r : {23, 15}) {
      if (r == 15 && !shows(s, 8, "RESULTATS")) continue;
      const std::string text = trim(row_text(s, r));
      if (!text.empty() && std::find(log.begin(), log.end(), text) == log.end())
        log.push_back(text);
    }
  }

  bool choose_in_the_menu(const Screen& s) {
    if (!shows(s, 3, "ACTIVITES de LIVRALO") || !shows(s, 23, "] = Fin")) return false;
    if (!p.chosen) {
      p.chosen = true;
      const int n = static_cast<int>(item);
      click(9 + 2 * ((n - 1) % 6), n > 6 ? 44 : 26);
    }
    return true;
  }

  // The Enter-key prompts, the texts to memorise and the "Est-ce correct ?" list.
  void answer_the_common_screens(const Screen& s) {
    const std::string r23 = trim(row_text(s, 23));
    if (r23 == "◄─┘" || r23.find("le texte puis tape") != std::string::npos || r23 == "Solution" ||
        shows(s, 5, "Est-ce correct ?"))
      key(keys::kEnter);
  }

  // A choice list that offers `entry` second: the pupil takes it.
  bool take_second_entry(const Screen& s, std::string_view entry) {
    for (int r = 11; r <= 15; ++r) {
      if (shows(s, r, entry)) {
        ext(keys::kDown).key(keys::kEnter);
        return true;
      }
    }
    return false;
  }

  // Paragraph 2 for "Lire" and "Recopier", paragraph 1 otherwise.
  bool choose_the_paragraph(const Screen& s) {
    if (!shows(s, 8, "Choix du paragraphe")) return false;
    paragraph_chosen.insert(item);
    if (item == ActivityId::lire || item == ActivityId::recopier) ext(keys::kDown);
    key(keys::kEnter);
    return true;
  }

  bool play(const Screen& s) {
    if (choose_the_paragraph(s)) return true;
    switch (item) {
      case ActivityId::lire:
        return lire(s);
      case ActivityId::recopier:
        return recopier(s);
      case ActivityId::ecrire:
        return ecrire(s);
      case ActivityId::separer:
        return separer(s);
      case ActivityId::recoller:
        return recoller(s);
      case ActivityId::deviner:
        return deviner(s);
      case ActivityId::compter:
        return compter(s);
      case ActivityId::chercher:
        return chercher(s);
      case ActivityId::reperer:
        return reperer(s);
      case ActivityId::trouver:
        return trouver(s);
      case ActivityId::reconstituer:
        return reconstituer(s);
      case ActivityId::ponctuer:
        return ponctuer(s);
      default:
        return false;
    }
  }

  // The slowest speed; each of the seven readings ended after 4 seconds.
  bool lire(const Screen& s) {
    if (shows(s, 8, "Choix de la vitesse")) {
      key(keys::kEnter);
      return true;
    }
    if (shows(s, 23, "Lis le texte puis tape")) {
      after(4.5).key(keys::kEnter);
      return true;
    }
    return false;
  }

  // Paragraph 2 and "Majuscules non obligatoires"; two wrong letters (two
  // errors) and a wrong key where a blank stands (no error). Each key after a
  // wrong one waits for the flash to end.
  bool recopier(const Screen& s) {
    if (take_second_entry(s, "Majuscules non obligatoires")) return true;
    if (p.edits == 0 && row_text(s, 11).starts_with("____")) {
      ++p.edits;
      // "Il d[e]ort[x] au s[a]oleil."
      const std::string copy = typed(kSecond);
      const std::map<std::size_t, char> wrong = {
          {copy.find("ort"), 'e'}, {copy.find(" au"), 'x'}, {copy.find("oleil"), 'a'}};
      for (std::size_t i = 0; i < copy.size(); ++i) {
        if (const auto w = wrong.find(i); w != wrong.end()) key(static_cast<uint8_t>(w->second));
        if (wrong.count(i)) after(7);
        key(static_cast<uint8_t>(copy[i]));
      }
      return true;
    }
    return false;
  }

  // The first word asked: wrong twice (the second time the solution is shown),
  // then right; the second to the fourth: the help, then right; the others
  // right at once.
  bool ecrire(const Screen& s) {
    if (!shows(s, 23, "Tape le mot")) return false;
    std::vector<Token> shown;
    for (int r = 12; r <= 16; ++r)
      for (const Token& t : tokens(s, r, 10, 70)) shown.push_back(t);
    if (shown.size() != kWords.size()) return false;
    int asked = -1;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i].text.find(static_cast<char>(196)) != std::string::npos)
        asked = static_cast<int>(i);
    if (asked < 0) return false;
    if (asked != p.masked) {
      p.masked = asked;
      ++p.turn;
    }
    const std::string& word = kWords[static_cast<std::size_t>(asked)];
    const std::string& display = shown[static_cast<std::size_t>(asked)].text;
    std::string expected;
    for (std::size_t i = 0; i < display.size(); ++i)
      if (display[i] == static_cast<char>(196)) expected += word[i];
    const int n = p.tries[p.turn]++;
    if (p.turn == 1 && n < 2) {
      answer("x");
    } else if (p.turn >= 2 && p.turn <= 4 && n == 0) {
      key('*');
    } else {
      answer(expected);
    }
    return true;
  }

  // The first attempt joins "dort" and "sur"; the second puts the blank back.
  bool separer(const Screen& s) {
    if (!shows(s, 22, "insérer un espace")) return false;
    const std::size_t join = kTyped.find(" sur");
    if (p.edits++ == 0) {
      for (std::size_t i = 0; i < kTyped.size(); ++i) {
        if (kTyped[i] == ' ' && i != join) {
          key(' ');
        } else if (kTyped[i] != ' ') {
          ext(keys::kRight);
        }
      }
    } else {
      for (std::size_t i = 0; i < join; ++i) ext(keys::kRight);
      key(' ');
    }
    key(keys::kEnter);
    return true;
  }

  // Turn 1 right; turn 2 one letter short, then right; turn 3 the list of
  // words, then right at its first answer; turns 4 and 5 right.
  bool recoller(const Screen& s) {
    if (!shows(s, 23, "Tape le mot     [*] = liste entière")) return false;
    std::string letters_shown;
    for (int r = 7; r <= 14; ++r)
      for (const Token& t : tokens(s, r, 23, 58)) letters_shown += t.text;
    std::string word;
    for (const std::string& w : words_of_length(kParagraphs, 5, 9))
      if (sorted(w) == sorted(letters_shown)) word = w;
    if (word.empty()) return false;
    const int t = 6 - corner_count(s);
    const int n = p.tries[t]++;
    if (t == 2 && n == 0) {
      answer(word.substr(0, word.size() - 1));
    } else if (t == 3 && n == 0) {
      key('*');
    } else {
      answer(word);
    }
    return true;
  }

  // The word of turn 2 is lost on letters that no word of the text has; turn
  // 4 begins with the help. Otherwise the pupil proposes the letters of the
  // first word of the text that still fits what is uncovered.
  bool deviner(const Screen& s) {
    const std::string r23 = trim(row_text(s, 23));
    if (r23 == "◄─┘" || r23 == "Solution") {
      if (p.turn_started && !shows(s, 6, "Aide")) {
        ++p.turn;
        p.turn_started = false;
        p.letters.clear();
      }
      key(keys::kEnter);
      return true;
    }
    if (r23.find("Tape une lettre") == std::string::npos) return false;
    if (!p.turn_started) {
      p.turn_started = true;
      if (p.turn == 0) p.turn = 1;
      if (p.turn == 4) {
        key('*');
        return true;
      }
    }
    const auto shown = tokens(s, 12, 29, 52);
    if (shown.size() != 1) return false;
    const std::string& pattern = shown[0].text;
    const char letter =
        p.turn == 2 ? letter_no_word_has(p.letters) : letter_to_propose(pattern, p.letters);
    if (!letter) return false;
    p.letters.insert(upper_char(letter));
    key(static_cast<uint8_t>(letter));
    return true;
  }

  // Turn 2 answers one more than the count; turn 4 counts for 17 seconds.
  bool compter(const Screen& s) {
    const std::string r23 = row_text(s, 23);
    if (r23.find("Mémorise le mot") != std::string::npos) {
      p.target = word_on_row12(s);
      return false;
    }
    if (r23.find("Compte puis tape") != std::string::npos && !p.target.empty()) {
      p.count_seen = 0;
      for (int r = 6; r <= 18; ++r)
        for (const Token& t : tokens(s, r)) p.count_seen += t.text == p.target;
      p.turn = 6 - corner_count(s);
      after(p.turn == 4 ? 17.5 : 2.5).key(keys::kEnter);
      return true;
    }
    if (r23.find("Tape ta réponse") != std::string::npos) {
      answer(std::to_string(p.turn == 2 ? p.count_seen + 1 : p.count_seen));
      return true;
    }
    if (r23.find("Exact mais trop lent") != std::string::npos ||
        r23.find("Il y avait") != std::string::npos) {
      key(keys::kEnter);
      return true;
    }
    return false;
  }

  // Chercher and Trouver: the word shown on row 12 is noted; true when the
  // search for it begins (the arrow legend on row 23), with its turn.
  bool search_begins(const Screen& s, int& turn) {
    const std::string r23 = trim(row_text(s, 23));
    if (r23 == "Lis le mot" || r23 == "Mémorise le mot" || r23 == "Relis le mot") {
      p.target = word_on_row12(s);
      p.target_pending = true;
      return false;
    }
    if (!p.target_pending || r23.find("puis") == std::string::npos) return false;
    p.target_pending = false;
    turn = 6 - corner_count(s);
    return true;
  }

  // A click, after `delay_s`, on the first word of rows `first` to `last` that
  // matches the target, or that does not when the pupil is to be wrong.
  template <typename Matches>
  void click_a_word(const Screen& s, int first, int last, Matches matches, bool wrong,
                    double delay_s) {
    for (int r = first; r <= last; ++r) {
      for (const Token& w : tokens(s, r)) {
        if (matches(w.text) != wrong) {
          after(delay_s).click(r, w.col);
          return;
        }
      }
    }
  }

  // Turn 2 picks a wrong word first; turn 3 answers late twice, then in time.
  bool chercher(const Screen& s) {
    int t = 0;
    if (!search_begins(s, t)) return false;
    const int n = p.tries[t]++;
    const bool late = t == 3 && n < 2;
    click_a_word(
        s, 7, 20, [&](const std::string& w) { return to_upper(w) == to_upper(p.target); },
        t == 2 && n == 0, late ? 22 : 1);
    return true;
  }

  // Space on every target; in turn 2 once on a word that is not the target.
  void watch_the_words(const Screen& s) {
    const std::string r23 = row_text(s, 23);
    if (r23.find("Mémorise le mot") != std::string::npos) p.passing = false;
    const auto open = r23.find("« ");
    if (r23.find("Tape [espace]") != std::string::npos && open != std::string::npos)
      p.target = cp850::from_utf8(r23.substr(open + 3, r23.find(" »") - open - 3));
    if (shows(s, 8, "RESULTATS")) return;
    for (int r = 6; r <= 18; ++r) {
      const auto t = tokens(s, r, 31, 51);
      const std::string w = t.size() == 1 ? t[0].text : std::string();
      if (w == p.on_row[r]) continue;
      p.on_row[r] = w;
      if (p.target.empty() || w.empty()) continue;
      if (w[0] == '.') {
        p.passing = true;
        continue;
      }
      if (!p.passing) continue;
      if (w == p.target) {
        at(now_s() + 0.05).key(' ');
      } else if (corner_count(s) == 1 && !p.wrong_pressed) {
        p.wrong_pressed = true;
        at(now_s() + 0.05).key(' ');
      }
    }
  }

  bool reperer(const Screen& s) {
    if (shows(s, 8, "Choix de la vitesse")) {
      key(keys::kEnter);
      return true;
    }
    if (shows(s, 23, "Appuie sur la barre [espace]")) {
      key(' ');
      return true;
    }
    return false;
  }

  // Turn 2 clicks a wrong word first; turn 3 finds the word after 21 seconds.
  bool trouver(const Screen& s) {
    int t = 0;
    if (!search_begins(s, t)) return false;
    const int n = p.tries[t]++;
    click_a_word(
        s, 10, 19, [&](const std::string& w) { return bare(w) == p.target; }, t == 2 && n == 0,
        t == 3 ? 21 : 1);
    return true;
  }

  bool reconstituer(const Screen& s) {
    if (!shows(s, 23, "Tape un mot") || next_answer >= answers.size()) return false;
    const std::string& a = answers[next_answer++];
    if (a == "*") {
      key('*');
    } else {
      type_cp(a);
      key(' ');
    }
    return true;
  }

  // "Texte sans les majuscules"; the first attempt leaves out the capital, the
  // second the final full stop, the last attempt is right.
  bool ponctuer(const Screen& s) {
    if (take_second_entry(s, "Texte sans les majuscules")) return true;
    if (row_text(s, 23).find("Tu as oublié") != std::string::npos) {
      key(keys::kEnter);
      return true;
    }
    if (!shows(s, 22, "faire tes modifications")) return false;
    const std::string texts[] = {to_lower(kTyped), kTyped.substr(0, kTyped.size() - 1), kTyped};
    for (int i = 0; i < 90; ++i) ext(keys::kDelete);
    answer(texts[std::min(p.edits++, 2)]);
    return true;
  }
};

struct Classroom : test::ExerciseDesk<Pupil> {
  Classroom() { test::write_one_pupil_class(dir.path, kParagraphs); }
  std::string roster() const {
    std::ifstream in(dir.path / "classes/CM1.LVE", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Where the mark cell of an activity starts in a text's mark block: cell k
// holds the mark of menu item k + 1.
std::size_t cell_offset(ActivityId a) {
  return 2 * (static_cast<std::size_t>(a) - 2);
}

std::string padded(const std::string& s, std::size_t width) {
  std::string out = s;
  out.resize(width, ' ');
  return out;
}

TEST(AllActivities, PlayedOnOneTextTheRecordHoldsEachMarkInItsCell) {
  Classroom room;
  const std::string before = room.roster();
  room.sb.answers = {"le",   "petit", "chat", "xyz",    "*", "*",       "PETIT", "gris",
                     "dort", "sur",   "mur",  "jardin", ",", "près"_cp, "maison"};

  // The marks that the answers scripted above earn, worked out by hand, in the cells of
  // the menu items 2 to 12.
  struct Expected {
    ActivityId item;
    int mark;
  };
  const Expected marks[] = {
      {ActivityId::recopier, 8},      // under 200 characters to type, 2 first-try errors: 10 - 2
      {ActivityId::ecrire, 6},        // 9 words, 1 needing a second attempt, 3 helps:
                                      // floor(10 - 10/9) - 3/2 = 6.5, to the even: 6
      {ActivityId::separer, 8},       // right at the second attempt
      {ActivityId::recoller, 7},      // 4 words right at once (8 points), 1 look at the list
      {ActivityId::deviner, 7},       // 1 word lost (2), 1 help (0.25): floor(10 - 2.25)
      {ActivityId::compter, 7},       // 10, a wrong count (-2), a right count after 17 s (-1)
      {ActivityId::chercher, 6},      // 3 words at once (6), one after an error (0), one
                                      // after two late answers (-2 + 2)
      {ActivityId::reperer, 9},       // every target spotted; one wrong press in turn 2
      {ActivityId::trouver, 8},       // 3 words at once (6), one at the second try (1),
                                      // one found after 21 s (1)
      {ActivityId::reconstituer, 7},  // 9 words to uncover, 1 wrong, 2 helps:
                                      // floor(10 - 10/9 - 2/2) = floor(7.89)
      {ActivityId::ponctuer, 5},      // right at the last attempt
  };

  // In menu order, one run of the exercise program each, on the same files.
  for (int n = 1; n <= kActivityCount; ++n) {
    const auto item = static_cast<ActivityId>(n);
    room.sb.start(item);
    const auto started = test::run_programs(room.pf, "activ_lv");
    EXPECT_EQ(started, std::vector<std::string>{"activ_lv"}) << name_of(item);
    EXPECT_TRUE(room.sb.p.chosen) << name_of(item) << ": the menu was not reached";
    EXPECT_TRUE(shows(room.sb.last_shown, 3, "ACTIVITES de LIVRALO"))
        << name_of(item) << " did not come back to the menu:\n"
        << screen_text(room.sb.last_shown);
  }

  EXPECT_EQ(
      room.sb.paragraph_chosen,
      (std::set<ActivityId>{ActivityId::lire, ActivityId::recopier, ActivityId::ecrire,
                            ActivityId::separer, ActivityId::reconstituer, ActivityId::ponctuer}));

  // What tells that each activity went the way its script meant.
  const std::pair<ActivityId, std::string> messages[] = {
      {ActivityId::ecrire, "Solution : "},
      {ActivityId::separer, "Relis le texte puis tape"},
      {ActivityId::recoller, "Tu n'as pas tapé toutes les lettres."},
      {ActivityId::recoller, "liste entière"},
      {ActivityId::deviner, "Solution"},
      {ActivityId::compter, "Il y avait"},
      {ActivityId::compter, "Exact mais trop lent !"},
      {ActivityId::chercher, "Trop lent !"},
      {ActivityId::chercher, "Relis le mot"},
      {ActivityId::reperer, "Exact"},
      {ActivityId::reperer, "Erreur  : 1"},
      {ActivityId::trouver, "Relis le mot"},
      {ActivityId::trouver, "Exact mais trop lent !"},
      {ActivityId::reconstituer, "Inutile"},
      {ActivityId::reconstituer, "Déjà tapé"},
      {ActivityId::ponctuer, "Tu as oublié des majuscules."},
      {ActivityId::ponctuer, "Tu as oublié la ponctuation finale."},
  };
  for (const auto& [item, text] : messages) {
    const std::vector<std::string>& log = room.sb.said[item];
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(),
                    [&](const std::string& m) { return m.find(text) != std::string::npos; }))
        << name_of(item) << " never said \"" << text << "\"";
  }

  // surname, first name, counter (12 activities), then text 1's block.
  std::string block = std::string(40, ' ');
  for (const Expected& e : marks) {
    const std::string cell = (e.mark < 10 ? "0" : "") + std::to_string(e.mark);
    block.replace(cell_offset(e.item), 2, cell);
  }
  block[39] = 'O';  // "Lire" done
  const std::string expected =
      padded("MARTIN", 15) + padded("Léa"_cp, 15) + padded("12", 3) + block + std::string(360, ' ');
  const std::string after = room.roster();
  ASSERT_EQ(after.size(), before.size());
  const std::string record = after.substr(0, kRecordSize);
  for (const Expected& e : marks) {
    const std::size_t at = 33 + cell_offset(e.item);
    EXPECT_EQ(record.substr(at, 2), expected.substr(at, 2)) << name_of(e.item) << "'s cell";
  }
  EXPECT_EQ(record[33 + 39], 'O') << "Lire's read marker";
  EXPECT_EQ(record.substr(30, 3), "12 ") << "the exercise counter";
  EXPECT_EQ(cp850::to_utf8(record), cp850::to_utf8(expected)) << "the whole record";
  EXPECT_TRUE(after.substr(kRecordSize) == before.substr(kRecordSize))
      << "the rest of the roster changed";
}

}  // namespace
}  // namespace lv
