// Typing a pupil's surname and first name, for a new pupil or to correct one,
// and turning what was typed into the stored form.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/roster.h"
#include "common/ui.h"

namespace lv::pupils {

struct PupilName {
  std::string surname;
  std::string first_name;
};

// The stored forms of typed names (CP850); nothing when a character is refused.
// Surname: capitals A-Z and blanks, ç é è à folded, "-" becomes a blank.
std::optional<std::string> normalise_surname(std::string_view typed);
// First name: a capital initial, the rest small; the letter after the first
// blank or hyphen gets a capital too.
std::optional<std::string> normalise_first_name(std::string_view typed);

// How an Escape in the name entry ends: the caller decides for the surname of an
// empty class; everywhere else the pupil program restarts.
enum class NameEntryMode { add, edit };

// Asks for the surname then the first name inside the red box already drawn.
// Returns nothing when Escape was pressed at the surname in add mode with an empty
// class (`empty_class`); any other Escape restarts the pupil program.
std::optional<PupilName> name_entry(Ui& ui, NameEntryMode mode, const PupilName& current,
                                    bool empty_class);

// True (after its notice) when the pair is already one of the pupils.
bool is_duplicate(Ui& ui, const PupilName& name, const std::vector<Pupil>& pupils);
// "Le nom et le prénom existent déjà." on row 23, until a key.
void duplicate_notice(Ui& ui);

// The two field routines of the name entry.
struct FieldResult {
  std::string text;
  bool escape = false;
};
FieldResult name_typed_entry(Ui& ui, int max_length);
FieldResult field_editor(Ui& ui, std::string text, int max_length, int row, int col);

}  // namespace lv::pupils
