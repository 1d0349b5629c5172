// make_demo DIR: a demo classroom in DIR, outside the source tree. Writes the
// class "CM1" (classes/CM1.TXT with three texts, classes/CM1.LVE with four
// pupils) and point_lv.dat naming no pupil. A file already there is kept, so a
// classroom that has been used keeps its marks; --reset writes everything anew.
// make_demo --check only checks the demo texts.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "suite/command_line.h"
#include "suite/terminal_text.h"
#include "text/text_checks.h"

namespace {

namespace fs = std::filesystem;
using lv::ClassText;

// The texts in UTF-8, spaced as French typography wants it (the spacing that
// the punctuation activities restore), one line per paragraph.
const std::vector<std::pair<const char*, std::vector<const char*>>> kTexts = {
    {"Le chat de Léa",
     {"Léa a un petit chat gris qui s'appelle Minou. Le matin, il dort sur le lit de sa maman ; "
      "le soir, il joue avec une balle rouge dans le jardin. Quand il a faim, il miaule très "
      "fort ! Est-ce que Minou aime l'eau ? Non, pas du tout : il la regarde de loin."}},
    {"La sortie au parc",
     {"Samedi, toute la classe va au parc avec la maîtresse. Les enfants marchent deux par deux "
      "sur le trottoir. Tom tient la main de Julie et Paul porte le panier du goûter.",
      "Au parc, il y a un grand lac avec des canards. Julie lance du pain ; les canards arrivent "
      "vite ! Paul demande : combien sont-ils ? Tom compte : un, deux, trois, quatre, cinq.",
      "À midi, tout le monde mange sur l'herbe. Après le goûter, la maîtresse dit : il est temps "
      "de rentrer à l'école. Les enfants sont fatigués mais contents. Quelle belle journée !"}},
    {"Le petit jardin",
     {"Au printemps, Hugo et sa grand-mère plantent des graines dans le jardin. Ils creusent de "
      "petits trous, puis ils arrosent la terre avec un vieil arrosoir vert.",
      "Chaque matin, Hugo regarde si les graines ont poussé. Rien ne sort de la terre ! Il est "
      "un peu triste : est-ce que les graines dorment encore ?",
      "Un jour, il voit enfin de petites feuilles vertes. Il court chercher sa grand-mère : "
      "viens vite, les radis poussent ! Elle sourit et lui donne un baiser.",
      "En été, le jardin est plein de légumes. Il y a des tomates rouges, des carottes, des "
      "salades et même une grosse citrouille. Hugo aide à tout ramasser dans un panier.",
      "Le soir, ils préparent une bonne soupe avec les légumes du jardin. Hugo en mange deux "
      "bols. Demain, il plantera des fleurs pour sa maman ; elle aime les tulipes jaunes."}},
};

// Each title and paragraph is converted separately to CP850, where a character takes one byte, so
// lengths in bytes are lengths in characters from here on. A new text must keep to characters the
// code page has: é and ç are there, œ is not.
std::vector<ClassText> demo_texts() {
  std::vector<ClassText> out;
  // The order of kTexts fixes the text numbers: the first entry is text 1, which the marks in
  // demo_roster and the hand-off in main refer to by position.
  for (const auto& [title, paragraphs] : kTexts) {
    ClassText t{lv::cp850::from_utf8(title), {}};
    for (const char* p : paragraphs) t.paragraphs.push_back(lv::cp850::from_utf8(p));
    out.push_back(std::move(t));
  }
  return out;
}

// Four pupils, three of them with some marks (cells in activity order 1..11).
lv::Roster demo_roster() {
  struct Marks {
    int text;
    const char* cells;  // 22 characters at most, "  " for no mark
    bool read;
  };
  struct Pupil {
    const char* surname;
    const char* first_name;
    int counter;
    std::vector<Marks> marks;
  };
  // A cell is two characters wide and its place gives the activity. In the first row, "07" is
  // activity 1, two blanks leave activity 2 without a mark, "05" is activity 3, ten blanks skip
  // activities 4 to 8, and "10" falls on activity 9. Cells after the end of a short string are
  // left as the record had them.
  const Pupil pupils[] = {
      {"MARTIN", "Léa", 4, {{1, "07  05          10", true}}},
      {"BERNARD", "Tom", 2, {{2, "            04", true}}},
      {"PETIT", "Julie", 0, {}},
      {"ROUX", "Paul", 3, {{1, "09", true}, {3, "    08", false}}},
  };
  lv::Roster r;
  for (const Pupil& p : pupils) {
    // The old count is the index and the new one includes this pupil, so records fill without a
    // gap in the order of the table.
    lv::PupilRecord& rec = r.records[std::size_t(r.count++)];
    // The surnames above are plain ASCII, which has the same bytes in CP850, so they are copied as
    // they stand. An accented surname would have to go through from_utf8 as the first name does.
    rec.surname = p.surname;
    rec.first_name = lv::cp850::from_utf8(p.first_name);
    rec.counter = p.counter;
    for (const Marks& m : p.marks) {
      // Texts are numbered from 1 and blocks from 0: text 1 starts at offset 0, text 3 at 2 *
      // kBlockSize. A text number of 0 would give a negative offset, which turns huge as a size_t.
      const std::size_t block = std::size_t(lv::kBlockSize * (m.text - 1));
      const std::string cells = m.cells;
      // As many characters are replaced as are put in, so the blocks of later texts keep their
      // offsets.
      rec.marks.replace(block, cells.size(), cells);
      // The last character of the block tells that the text was read; it is set apart from the
      // marks, as in the last row, where text 3 has a mark but is not flagged.
      if (m.read) rec.marks[block + lv::kBlockSize - 1] = 'O';
    }
  }
  return r;
}

// Every problem of the demo texts, in words.
std::vector<std::string> demo_problems(const std::vector<ClassText>& texts) {
  std::vector<std::string> out;
  for (const ClassText& t : texts) {
    const std::string title = lv::cp850::to_utf8(t.title);
    for (const lv::TextProblemAt& p : lv::text_problems(t)) {
      // Paragraph 0 stands for the text as a whole, so the title alone is given; real paragraphs
      // count from 1.
      const std::string where =
          p.paragraph == 0 ? title : title + ", paragraph " + std::to_string(p.paragraph);
      // There is no default case: a TextProblem value without a case adds no line, and main would
      // then take the text as good. The limits in the messages are plain words, to be kept in step
      // with the checks in text_problems.
      switch (p.problem) {
        case lv::TextProblem::spacing:
          out.push_back(where + ": spacing differs: " + lv::cp850::to_utf8(p.spaced));
          break;
        case lv::TextProblem::long_paragraph:
          out.push_back(where + ": longer than 300 characters");
          break;
        case lv::TextProblem::many_lines:
          out.push_back(where + ": over 5 lines");
          break;
        case lv::TextProblem::few_plain_words:
          out.push_back(where + ": fewer than 7 plain words");
          break;
        case lv::TextProblem::few_candidates:
          out.push_back(where + ": fewer than 8 candidate words");
          break;
        case lv::TextProblem::cut_by_ecrire:
          out.push_back(where + ": Ecrire uses only its first lines");
          break;
        case lv::TextProblem::cut_by_reconstituer:
          out.push_back(where + ": Reconstituer uses only its first lines");
          break;
      }
    }
  }
  return out;
}

// Compares whole path components, not characters: with the tree /a/lv, both /a/lv and /a/lv/x are
// inside, /a/lv2 is not, and /a runs out of components first and is not. weakly_canonical resolves
// links and ".." and accepts a directory that does not exist yet.
bool inside(const fs::path& dir, const fs::path& tree) {
  const fs::path d = fs::weakly_canonical(dir), t = fs::weakly_canonical(tree);
  auto di = d.begin();
  for (auto ti = t.begin(); ti != t.end(); ++ti, ++di)
    if (di == d.end() || *di != *ti) return false;
  return true;
}

// Writes the file unless it is there already (or when reset is asked).
void put(const fs::path& path, std::string_view bytes, bool reset) {
  if (!reset && fs::exists(path)) {
    lv::say(std::cout, "gardé    " + path.string() + "\n");
    return;
  }
  lv::files::write_file_atomic(path, bytes);
  lv::say(std::cout, "écrit    " + path.string() + "\n");
}

constexpr const char* kUsage =
    "Usage : make_demo [--reset] DOSSIER\n"
    "        make_demo --check | --help | --version\n"
    "Écrit dans DOSSIER une classe de démonstration de Livralo, « CM1 » : trois\n"
    "textes, quelques élèves et leurs notes. Les fichiers déjà là sont gardés.\n"
    "\n"
    "  --reset    récrit aussi les fichiers déjà là\n"
    "  --check    vérifie seulement les textes de démonstration\n"
    "  --help     cette aide\n"
    "  --version  la version\n";

const std::vector<lv::Option> kOptions = {
    {"--help"}, {"-h"}, {"--version"}, {"--reset"}, {"--check"}};

int usage_error(const std::string& what) {
  lv::say(std::cerr, "make_demo : " + what + "\nEssayez « make_demo --help ».\n");
  return 2;
}

}  // namespace

// Returns 0 on success, 1 when the texts have problems or writing fails, and 2 for a wrong command
// line or a refused directory.
int main(int argc, char** argv) {
  const lv::Arguments args = lv::parse_arguments(argc, argv, kOptions);
  if (!args.error.empty()) return usage_error(args.error);
  if (args.has("--help") || args.has("-h")) {
    lv::say(std::cout, kUsage);
    return 0;
  }
  if (args.has("--version")) {
    std::cout << "make_demo " << LV_VERSION << "\n";
    return 0;
  }
  const std::vector<ClassText> texts = demo_texts();
  // The texts are checked before a write as well as for --check, so a text with a problem never
  // reaches a classroom.
  const std::vector<std::string> problems = demo_problems(texts);
  for (const std::string& p : problems) std::cerr << "make_demo: " << p << "\n";
  if (!problems.empty()) return 1;
  // Comes before the operands are looked at, since --check needs no directory.
  if (args.has("--check")) return 0;

  const bool reset = args.has("--reset");
  if (args.operands.empty()) return usage_error("il manque le dossier");
  if (args.operands.size() > 1) return usage_error("argument en trop « " + args.operands[1] + " »");
  const fs::path dir = fs::absolute(args.operands[0]);
  // Must come before create_directories, so that a refused directory leaves nothing behind in the
  // source tree.
  if (inside(dir, LV_SOURCE_DIR)) {
    lv::say(std::cerr, "make_demo : " + dir.string() +
                           " est dans les sources de Livralo ; choisissez un autre dossier\n");
    return 2;
  }
  // A failure part way leaves the files already written; a later run without --reset keeps them
  // and adds the missing ones.
  try {
    fs::create_directories(dir / "classes");
    put(dir / "classes" / "CM1.TXT", lv::format_class_texts(texts), reset);
    put(dir / "classes" / "CM1.LVE", lv::encode_roster(demo_roster()), reset);
    // The values go by position. The third is the paragraph count of the first text, here 1, and
    // follows kTexts when that text changes; the seventh is the colour flag, 1 for colour. The
    // name at the end must match the roster file written above.
    const lv::HandOff h{0, 1, int(texts[0].paragraphs.size()), 0, 0, 1, 1, "CM1.LVE"};
    put(dir / lv::kHandOffName, lv::format_handoff(h), reset);
  } catch (const lv::RunError& e) {
    lv::say(std::cerr,
            "make_demo : impossible d'écrire dans " + dir.string() + " (" + lv::reason(e) + ")\n");
    return 1;
  } catch (const fs::filesystem_error& e) {
    lv::say(std::cerr, "make_demo : impossible de créer " + (dir / "classes").string() + " (" +
                           lv::errno_reason(e.code().value()) + ")\n");
    return 1;
  }
  return 0;
}
