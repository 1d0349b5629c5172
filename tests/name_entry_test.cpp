#include "pupils/name_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp850.h"
#include "tests/support/rig.h"

namespace lv::pupils {
namespace {

using test::Rig;

// The typed entry hands over capitals of a-z; accented letters come as typed.
TEST(NameEntry, SurnamesAreStoredInCapitalsAToZAndBlanks) {
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"DUPONT-MARTIN", "DUPONT MARTIN"},
      {"éTIENNE", "ETIENNE"},
      {"FRANçOIS", "FRANCOIS"},
      {"LE BRIS", "LE BRIS"},
      {"2PAC", nullptr},
      {"O'NEIL", nullptr},
      {"MüLLER", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = normalise_surname(""_cp + cp850::from_utf8(c.typed));
    if (c.stored == nullptr) {
      EXPECT_FALSE(got) << c.typed;
    } else {
      ASSERT_TRUE(got) << c.typed;
      EXPECT_EQ(cp850::to_utf8(*got), c.stored) << c.typed;
    }
  }
}

TEST(NameEntry, FirstNamesGetACapitalInitialOnEachOfTheirFirstTwoWords) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"MARIE", "Marie"},
      {"MARIE CLAIRE", "Marie Claire"},
      {"JEAN-PAUL", "Jean-Paul"},
      {"ANNE-", "Anne-"},
      {"éLODIE", "Elodie"},
      {"JEAN-éRIC", "Jean-Eric"},
      {"JEAN 2", "Jean 2"},
      {"3ANNE", nullptr},
      // Accented capitals follow the code page's case pairs.
      {"JOSÉ", "José"},
      {"HÉLÈNE", "Hélène"},
      {"JEAN-ÉRIC", "Jean-Eric"},
  };
  for (const auto& c : cases) {
    const auto got = normalise_first_name(cp850::from_utf8(c.typed));
    if (c.stored == nullptr) {
      EXPECT_FALSE(got) << c.typed;
    } else {
      ASSERT_TRUE(got) << c.typed;
      EXPECT_EQ(cp850::to_utf8(*got), c.stored) << c.typed;
    }
  }
}

TEST(NameEntry, TypedEntryTakesFifteenCharactersAndRefusesAnEmptyName) {
  Rig rig;
  rig.sb.key(13).type("abcdefghijklmnop").key(13);
  rig.con.locate(11, 31);
  const FieldResult r = name_typed_entry(rig.ui, 15);
  EXPECT_EQ(r.text, "ABCDEFGHIJKLMNO");
  EXPECT_FALSE(r.escape);
  EXPECT_EQ(rig.con.beeps, 2) << "one for the empty Enter, one for the sixteenth character";
}

TEST(NameEntry, AddModeTurnsTypedNamesIntoTheStoredForm) {
  Rig rig;
  rig.sb.type("dupont-martin").key(13).type("marie claire").key(13);
  const auto name = name_entry(rig.ui, NameEntryMode::add, {}, false);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->surname, "DUPONT MARTIN");
  EXPECT_EQ(name->first_name, "Marie Claire");
  EXPECT_EQ(rig.text_at(11, 31, 13), "DUPONT MARTIN");
  EXPECT_EQ(rig.text_at(13, 25, 21), "Prénom : Marie Claire");
}

TEST(NameEntry, ADigitFirstShowsTheNoticeAndTheEntryStartsAgain) {
  Rig rig;
  rig.sb.type("2pac").key(13);
  EXPECT_THROW(name_entry(rig.ui, NameEntryMode::add, {}, false), ScriptExhausted);
  EXPECT_EQ(rig.text_at(11, 25, 21), "NOM : ...............") << "asked again from the start";
  EXPECT_EQ(rig.con.beeps, 1);
  EXPECT_DOUBLE_EQ(rig.con.now_s(), 2.0) << "the notice stays two seconds";
}

// A backend that keeps row 23 of every screen shown, to see a notice that a
// pause shows and takes away.
struct Row23Kept : ScriptedBackend {
  std::vector<std::string> rows;
  void present(const Screen& s) override {
    ScriptedBackend::present(s);
    rows.push_back(screen_row_utf8(s, 23));
  }
};

// The notice stands alone on row 23, in the surname and in the first-name
// part: nothing of the prompt under it is left around it.
TEST(NameEntry, TheIncorrectCharacterNoticeReplacesThePrompt) {
  const std::string notice = "Caractère incorrect... Retapez";
  const std::string alone = std::string(25, ' ') + notice + std::string(25, ' ');
  for (const char* typed : {"2pac\r", "DUPONT\r2pac\r"}) {
    Row23Kept shown;
    Console con{shown};
    test::TempDir dir;
    Platform pf{con, dir.path, dir.path / "floppy", {}, {}, 4242};
    Random rnd{4242};
    Ui ui{pf, con, rnd};
    shown.type(typed);
    EXPECT_THROW(name_entry(ui, NameEntryMode::add, {}, false), ScriptExhausted);
    EXPECT_TRUE(std::ranges::find(shown.rows, alone) != shown.rows.end())
        << "the notice was never shown alone on row 23 after " << testing::PrintToString(typed);
  }
}

TEST(NameEntry, EscapeAtTheSurnameOfAnEmptyClassReturnsToTheCaller) {
  Rig rig;
  rig.sb.key(27);
  EXPECT_FALSE(name_entry(rig.ui, NameEntryMode::add, {}, true));
  Rig other;
  other.ui.self_program = "eleve_lv";
  other.sb.key(27);
  try {
    name_entry(other.ui, NameEntryMode::add, {}, false);
    FAIL() << "Escape must restart the pupil program";
  } catch (const StartProgram& s) {
    EXPECT_EQ(s.name, "eleve_lv");
  }
}

TEST(NameEntry, EditModeKeepsWhatIsTypedAndRefusesAnEmptyName) {
  Rig rig;
  // Surname: End, three Backspaces, type "ré". First name: Delete it all and Enter
  // (refused: the field comes back as stored), then Delete it all and type "Zoé".
  rig.sb.ext(79).key(8).key(8).key(8).type("ré").key(13);
  for (int i = 0; i < 5; ++i) rig.sb.ext(83);
  rig.sb.key(13);
  for (int i = 0; i < 5; ++i) rig.sb.ext(83);
  rig.sb.type("Zoé").key(13);
  const auto name = name_entry(rig.ui, NameEntryMode::edit, {"DUPONT", "Marie"}, false);
  ASSERT_TRUE(name);
  EXPECT_EQ(cp850::to_utf8(name->surname), "DUPré");
  EXPECT_EQ(cp850::to_utf8(name->first_name), "Zoé");
  EXPECT_GE(rig.con.beeps, 1) << "the empty first name was refused";
}

TEST(NameEntry, DuplicateCheckComparesTheExactPair) {
  Rig rig;
  const std::vector<Pupil> pupils = {{1, "DUPONT", "Marie", 0}, {2, "MARTIN", "Paul", 3}};
  EXPECT_FALSE(is_duplicate(rig.ui, {"DUPONT", "Paul"}, pupils));
  rig.sb.key(13);
  EXPECT_TRUE(is_duplicate(rig.ui, {"MARTIN", "Paul"}, pupils));
  EXPECT_GT(rig.find_on_row(23, "Le nom et le prénom existent déjà."), 0);
}

// A rename ends in the red box with the first-name prompt still on row 23: the
// message then stands alone there, on black, as after an addition.
TEST(NameEntry, TheDuplicateMessageAfterAnEditStandsAloneOnBlack) {
  Rig rig;
  const std::vector<Pupil> pupils = {{1, "MARTIN", "Paul", 0}, {2, "DUPONT", "Paul", 3}};
  rig.con.color(-1, rig.ui.pal.red);  // the box's background, as the rename flow leaves it
  rig.sb.key(13).key(13);
  const auto name = name_entry(rig.ui, NameEntryMode::edit, {"MARTIN", "Paul"}, false);
  ASSERT_TRUE(name);
  EXPECT_THROW(is_duplicate(rig.ui, *name, pupils), ScriptExhausted);
  const std::string message = "Le nom et le prénom existent déjà.";
  EXPECT_EQ(rig.row(23), std::string(23, ' ') + message + std::string(23, ' '));
  EXPECT_EQ(rig.bg_at(23, 30), rig.ui.pal.black);
}

}  // namespace
}  // namespace lv::pupils
