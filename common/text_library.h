// Changes to a class's texts: adding, replacing and deleting a text of
// classes/<class>.TXT, each under the class's lock (the roster's lock file) and
// written whole and atomically, so that a program reading the file at the same
// moment sees the old texts or the new ones.
//
// Marks are kept by text number, so deleting a text moves the later texts' mark
// blocks and read markers one place down in every pupil record. The roster is
// replaced first, then the text file. A journal (the roster's name + ".jnl") written
// before either names the move with the files before and after it; a crash
// between the two replacements leaves it behind, and the next program that
// takes the class's lock completes the move before anything else. A class's
// two files copied from a stick are replaced together the same way.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/class_text.h"
#include "platform/files.h"
#include "platform/program.h"

namespace lv {

std::filesystem::path class_texts_path(Platform& pf, std::string_view class_name);

// The class's texts with each paragraph exactly its line (no blank appended).
// A missing file is a class without texts; a damaged one is RunError 62.
std::vector<ClassText> read_texts_for_editing(Platform& pf, std::string_view class_name);

enum class TextSave {
  saved,
  full,     // the class already holds the most texts it may
  changed,  // the text is no longer what the teacher started from
  begun,    // a deletion stopped by the disk once the roster was replaced: the
            // next program that takes the class's lock completes it
};

// Each reads the file again under the lock, so that a change made meanwhile on
// another computer is never undone. A deletion that fails before any file of
// the class is replaced removes its journal: the class stays as it was, and the
// failure is a RunError. A file's folder that cannot be flushed once the file has
// its new name leaves the change made and sets pf.write_unconfirmed.
TextSave add_class_text(Platform& pf, std::string_view class_name, const ClassText& text);
TextSave replace_class_text(Platform& pf, std::string_view class_name, int number,
                            const ClassText& before, const ClassText& after);
TextSave delete_class_text(Platform& pf, std::string_view class_name, int number,
                           const ClassText& before);

// A damaged text file, once the teacher agrees: copied whole beside itself
// (<class>.BAK, or .B01 to .B99 when that is taken), then replaced by a file
// of no texts. Returns the copy's path.
std::filesystem::path replace_damaged_texts(Platform& pf, std::string_view class_name);

// Whether text `number` of the file still has the title and paragraphs of
// `text` (read in `form`). To be called with the class's lock held.
bool class_text_unchanged(Platform& pf, std::string_view class_name, int number,
                          const ClassText& text, ParagraphForm form);

// Completes a deletion interrupted by a crash, if its journal is there. The
// first form takes the class's lock; the second is for a caller holding it,
// with the roster's path.
// A journal that cannot be read is moved aside as damaged_journal_of(roster)
// (the roster's name + ".jnl.BAD"), with nothing replaced.
void finish_text_move(Platform& pf, std::string_view class_name);
// False when a file was replaced but the disk did not confirm it (the folder's flush failed).
bool finish_text_move_locked(const std::filesystem::path& roster,
                             const files::System& sys = files::real_system());
std::filesystem::path damaged_journal_of(const std::filesystem::path& roster);
// Removes the temporaries that interrupted writers left beside the class's
// roster, journal and text file, in one listing of the folder. Only for a
// caller holding the class's lock: another computer's write may be in flight.
void sweep_class_temporaries(const std::filesystem::path& roster,
                             const files::System& sys = files::real_system());

// Replaces the class's roster and text file together, for a caller holding
// the class's lock (`roster` is the lock's file, `texts` the text file beside
// it), with the journal of a deletion that deletes nothing (TextMove::deleted
// 0): written first, then the roster replaced, then the texts, then the journal
// removed. A failure before the roster is replaced removes the journal and
// leaves both files as they were; after it, the journal stays, and the next
// holder of the lock completes the pair (finish_text_move_locked). False when
// both files are in place but the folder's flush after the renames failed: the
// change is made, only the disk did not confirm it.
bool replace_class_pair_locked(const std::filesystem::path& roster,
                               const std::filesystem::path& texts, std::string_view new_roster,
                               std::string_view new_texts,
                               const files::System& sys = files::real_system());

// Removes what interrupted writes of the class's roster, text file and
// journal left in classes/, for a caller holding the class's lock.
void sweep_class_temporaries_locked(const std::filesystem::path& roster,
                                    const std::filesystem::path& texts,
                                    const files::System& sys = files::real_system());

// The journal of one deletion: both files before and after it.
struct TextMove {
  int deleted = 0;
  bool has_roster = false;
  std::string old_roster, new_roster, old_texts, new_texts;
  bool operator==(const TextMove&) const = default;
};
std::string encode_text_move(const TextMove& m);
std::optional<TextMove> decode_text_move(std::string_view bytes);
// The marks of a roster's pupils once text `deleted` has gone (pure).
std::string roster_without_text(std::string_view roster_bytes, int deleted);

}  // namespace lv
