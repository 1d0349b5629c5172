#include "common/text_library.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <functional>

#include "common/roster.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// 1 << 20 is 1,048,576; the same limit is passed for texts, rosters and journals.
constexpr std::size_t kTextsReadLimit = 1 << 20;
constexpr std::string_view kJournalTag = "LIVRALO-DELETE";

fs::path classes_dir(Platform& pf) {
  return pf.data_dir / "classes";
}

// Beside the roster and its lock file, named after the roster as it is spelt.
fs::path journal_of(const fs::path& roster) {
  // The suffix is added to the whole name, so X.LVE gives X.LVE.jnl; the extension is not
  // replaced.
  return fs::path(roster.string() + ".jnl");
}

fs::path lock_anchor(Platform& pf, std::string_view class_name) {
  return roster_path(pf, std::string(class_name) + ".LVE");
}

// The file's bytes, or nothing when there is no such file.
std::optional<std::string> read_if_present(const files::System& sys, const fs::path& path) {
  try {
    return files::read_file(path, kTextsReadLimit, sys);
  } catch (const RunError& e) {
    if (e.code != err::kFileNotFound) throw;
    return std::nullopt;
  }
}

// Editing works on paragraphs without the reader's trailing blank. Removing it relies on the
// as_read form leaving at least that blank in each paragraph, since pop_back on an empty string is
// undefined.
std::vector<ClassText> lines_of(std::string_view bytes) {
  std::vector<ClassText> texts = parse_class_texts(bytes, ParagraphForm::as_read);
  for (ClassText& t : texts)
    for (std::string& p : t.paragraphs) p.pop_back();  // the blank the reader appended
  return texts;
}

// Replaces a file of the class folder. Once the new file has its name the
// change is made: a failed flush of the folder is noted, not an error.
void replace_in_classes(Platform& pf, const fs::path& path, std::string_view bytes) {
  files::replace_file(path, bytes, {}, {}, pf.sys);
  if (!files::try_sync_directory(path.parent_path(), pf.sys)) pf.write_unconfirmed = true;
}

// Runs `change` on the texts under the class's lock and writes them back when
// it says so.
TextSave change_texts(Platform& pf, std::string_view class_name,
                      const std::function<TextSave(std::vector<ClassText>&)>& change) {
  const fs::path roster = lock_anchor(pf, class_name);
  files::Lock lock(roster, 5.0, pf.sys);
  if (!finish_text_move_locked(roster, pf.sys)) pf.write_unconfirmed = true;
  const fs::path path = class_texts_path(pf, class_name);
  sweep_class_temporaries(roster, pf.sys);
  std::vector<ClassText> texts = lines_of(read_if_present(pf.sys, path).value_or("0\r\n"));
  const TextSave result = change(texts);
  if (result == TextSave::saved) replace_in_classes(pf, path, format_class_texts(texts));
  return result;
}

void remove_journal(const fs::path& path) {
  // A journal that is already gone is the result wanted, so ENOENT is no error.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    throw RunError(basic_error_from_errno(errno), "cannot remove " + path.string());
}

void move_aside(const fs::path& journal) {
  const fs::path aside = damaged_journal_of(journal.parent_path() / journal.stem());
  if (::rename(journal.c_str(), aside.c_str()) != 0)
    throw RunError(basic_error_from_errno(errno), "cannot move aside " + journal.string());
}

// The roster's bytes in the current layout, converting a previous-layout file
// as the pupil program would.
std::string current_roster_bytes(const std::string& bytes) {
  if (roster_state(bytes) == RosterState::previous_layout)
    return encode_roster(upgrade_previous_layout(bytes));
  return bytes;
}

// Takes one number off the front of `s`, with the blanks before it: " 12 3" yields 12 and leaves "
// 3". No digits, a negative value or one too large for long gives false.
bool read_number(std::string_view& s, long& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || out < 0) return false;
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return true;
}

}  // namespace

void sweep_class_temporaries(const fs::path& roster, const files::System& sys) {
  files::sweep_temporaries(
      std::vector<fs::path>{roster, journal_of(roster),
                            roster.parent_path() / (roster.stem().string() + ".TXT")},
      sys);
}

fs::path damaged_journal_of(const fs::path& roster) {
  return fs::path(roster.string() + ".jnl.BAD");
}

fs::path class_texts_path(Platform& pf, std::string_view class_name) {
  return files::find_dos(classes_dir(pf), std::string(class_name) + ".TXT");
}

std::vector<ClassText> read_texts_for_editing(Platform& pf, std::string_view class_name) {
  return lines_of(read_if_present(pf.sys, class_texts_path(pf, class_name)).value_or("0\r\n"));
}

TextSave add_class_text(Platform& pf, std::string_view class_name, const ClassText& text) {
  return change_texts(pf, class_name, [&](std::vector<ClassText>& texts) {
    if (texts.size() >= std::size_t(kMaxTexts)) return TextSave::full;
    texts.push_back(text);
    return TextSave::saved;
  });
}

TextSave replace_class_text(Platform& pf, std::string_view class_name, int number,
                            const ClassText& before, const ClassText& after) {
  return change_texts(pf, class_name, [&](std::vector<ClassText>& texts) {
    // The range is tested first because it guards the index. The number alone would not do: after
    // text 2 is deleted elsewhere, the former text 4 is number 3. `before` must be in the editing
    // form, without the appended blank.
    if (number < 1 || number > static_cast<int>(texts.size()) ||
        texts[std::size_t(number - 1)] != before)
      return TextSave::changed;
    // The text keeps its number, so the marks in the roster stay as they are.
    texts[std::size_t(number - 1)] = after;
    return TextSave::saved;
  });
}

TextSave delete_class_text(Platform& pf, std::string_view class_name, int number,
                           const ClassText& before) {
  const fs::path roster = lock_anchor(pf, class_name);
  files::Lock lock(roster, 5.0, pf.sys);
  if (!finish_text_move_locked(roster, pf.sys)) pf.write_unconfirmed = true;
  const fs::path texts_path = class_texts_path(pf, class_name);
  sweep_class_temporaries(roster, pf.sys);
  TextMove move;
  move.deleted = number;
  move.old_texts = read_if_present(pf.sys, texts_path).value_or("0\r\n");
  std::vector<ClassText> texts = lines_of(move.old_texts);
  if (number < 1 || number > static_cast<int>(texts.size()) ||
      texts[std::size_t(number - 1)] != before)
    return TextSave::changed;
  texts.erase(texts.begin() + (number - 1));
  move.new_texts = format_class_texts(texts);
  if (const auto bytes = read_if_present(pf.sys, roster)) {
    move.has_roster = true;
    move.old_roster = *bytes;
    move.new_roster = roster_without_text(current_roster_bytes(*bytes), number);
  }
  const fs::path journal = journal_of(roster);
  replace_in_classes(pf, journal, encode_text_move(move));
  try {
    if (move.has_roster) replace_in_classes(pf, roster, move.new_roster);
  } catch (const RunError&) {
    // No file of the class has been replaced: the deletion did not happen,
    // and its journal must not make the next program do it.
    ::unlink(journal.c_str());
    throw;
  }
  try {
    replace_in_classes(pf, texts_path, move.new_texts);
  } catch (const RunError&) {
    // The roster is replaced already: the journal stays, and the next holder
    // of the lock completes the deletion once the disk lets it.
    if (move.has_roster) return TextSave::begun;
    ::unlink(journal.c_str());
    throw;
  }
  // Both files are new: a journal that cannot be removed now only makes the
  // next holder of the lock find nothing left to do.
  ::unlink(journal.c_str());
  return TextSave::saved;
}

fs::path replace_damaged_texts(Platform& pf, std::string_view class_name) {
  const fs::path roster = lock_anchor(pf, class_name);
  files::Lock lock(roster, 5.0, pf.sys);
  const fs::path path = class_texts_path(pf, class_name);
  const std::string bytes = read_if_present(pf.sys, path).value_or("");
  fs::path copy;
  for (int n = 0; n < 100; ++n) {
    const std::string ext = n == 0 ? ".BAK" : (n < 10 ? ".B0" : ".B") + std::to_string(n);
    copy = files::find_dos(classes_dir(pf), std::string(class_name) + ext);
    std::error_code ec;
    if (!fs::exists(copy, ec)) break;
    if (n == 99) throw RunError(err::kFileExists, "no free name for a copy of " + path.string());
  }
  files::write_file_atomic(copy, bytes, {}, {}, pf.sys);
  files::write_file_atomic(path, format_class_texts({}), {}, {}, pf.sys);
  return copy;
}

bool class_text_unchanged(Platform& pf, std::string_view class_name, int number,
                          const ClassText& text, ParagraphForm form) {
  const auto bytes = read_if_present(pf.sys, class_texts_path(pf, class_name));
  if (!bytes) return false;
  std::vector<ClassText> texts;
  try {
    texts = parse_class_texts(*bytes, form);
  } catch (const RunError& e) {
    if (e.code != err::kInputPastEnd) throw;
    return false;  // damaged meanwhile: not the text the pupil started with
  }
  return number >= 1 && number <= static_cast<int>(texts.size()) &&
         texts[std::size_t(number - 1)] == text;
}

void finish_text_move(Platform& pf, std::string_view class_name) {
  const fs::path roster = lock_anchor(pf, class_name);
  std::error_code ec;
  if (!fs::exists(journal_of(roster), ec)) return;
  files::Lock lock(roster, 5.0, pf.sys);
  finish_text_move_locked(roster, pf.sys);
}

bool finish_text_move_locked(const fs::path& roster, const files::System& sys) {
  const fs::path journal = journal_of(roster);
  std::error_code ec;
  if (!fs::exists(journal, ec)) return true;  // the usual case: one look, no listing
  std::optional<std::string> bytes;
  try {
    bytes = read_if_present(sys, journal);
  } catch (const RunError& e) {
    if (e.code != err::kInputPastEnd) throw;
    bytes = std::string();  // too large, or not a plain file: damaged
  }
  if (!bytes) return true;
  const auto move = decode_text_move(*bytes);
  if (!move) {
    // Nothing can be replaced from a journal that cannot be read: it is kept
    // aside for whoever looks into it, and the class goes on as it stands.
    move_aside(journal);
    return true;
  }
  const std::string stem = roster.stem().string();
  const fs::path texts_path = files::find_dos(roster.parent_path(), stem + ".TXT");
  const std::string texts_now = read_if_present(sys, texts_path).value_or("");
  const std::string roster_now = read_if_present(sys, roster).value_or("");
  // Each file must be as the move found it or as it left it; otherwise the
  // class has been replaced whole since (copied from a disk), and the move no
  // longer applies.
  const bool texts_known = (texts_now == move->old_texts || texts_now == move->new_texts);
  const bool roster_known =
      (!move->has_roster || roster_now == move->old_roster || roster_now == move->new_roster);
  bool confirmed = true;
  const auto replace = [&](const fs::path& path, const std::string& contents) {
    files::replace_file(path, contents, {}, {}, sys);
    confirmed = files::try_sync_directory(path.parent_path(), sys) && confirmed;
  };
  if (texts_known && roster_known) {
    if (move->has_roster && roster_now != move->new_roster) replace(roster, move->new_roster);
    if (texts_now != move->new_texts) replace(texts_path, move->new_texts);
  }
  remove_journal(journal);
  return confirmed;
}

bool replace_class_pair_locked(const fs::path& roster, const fs::path& texts,
                               std::string_view new_roster, std::string_view new_texts,
                               const files::System& sys) {
  const fs::path journal = journal_of(roster);
  sweep_class_temporaries_locked(roster, texts, sys);
  TextMove pair;
  pair.has_roster = true;  // a missing file is replaced too: its "before" is empty
  pair.old_roster = read_if_present(sys, roster).value_or("");
  pair.old_texts = read_if_present(sys, texts).value_or("");
  pair.new_roster = std::string(new_roster);
  pair.new_texts = std::string(new_texts);
  files::write_file_atomic(journal, encode_text_move(pair), {}, {}, sys);
  try {
    files::replace_file(roster, pair.new_roster, {}, {}, sys);
  } catch (const RunError&) {
    // Nothing of the pair is in place: the class stays as it was.
    ::unlink(journal.c_str());
    throw;
  }
  // From here a failure leaves the journal, and the next holder of the lock
  // puts the new texts beside the new roster.
  files::replace_file(texts, pair.new_texts, {}, {}, sys);
  // Both files have their names: the change is made, whatever the flush says.
  const bool confirmed = files::try_sync_directory(roster.parent_path(), sys);
  remove_journal(journal);
  return confirmed;
}

void sweep_class_temporaries_locked(const fs::path& roster, const fs::path& texts,
                                    const files::System& sys) {
  for (const fs::path& p : {roster, texts, journal_of(roster)}) files::sweep_temporaries(p, sys);
}

std::string encode_text_move(const TextMove& m) {
  std::string out(kJournalTag);
  // The header holds the text number, 1 or 0 for the roster, and four sizes. Deleting text 3 might
  // give "3 1 500 500 90 60" after the tag, then a newline and 1150 bytes of contents. With the
  // sizes known, the contents may hold line ends without any escaping.
  for (std::size_t n : {std::size_t(m.deleted), std::size_t(m.has_roster), m.old_roster.size(),
                        m.new_roster.size(), m.old_texts.size(), m.new_texts.size()})
    out += " " + std::to_string(n);
  out += "\n";
  return out + m.old_roster + m.new_roster + m.old_texts + m.new_texts;
}

std::optional<TextMove> decode_text_move(std::string_view bytes) {
  if (!bytes.starts_with(kJournalTag)) return std::nullopt;
  std::string_view s = bytes.substr(kJournalTag.size());
  long v[6] = {};
  for (long& n : v)
    if (!read_number(s, n)) return std::nullopt;
  // Text 0: a replacement of the class's pair that deletes no text (a copy from a stick).
  if (!s.starts_with("\n") || v[1] > 1 || v[0] < 0 || v[0] > kMaxTexts) return std::nullopt;
  s.remove_prefix(1);
  // The four lengths must sum to the bytes that follow, each one checked
  // against what is left so that no sum can wrap round.
  std::size_t left = s.size();
  for (int i = 2; i < 6; ++i) {
    if (std::size_t(v[i]) > left) return std::nullopt;
    left -= std::size_t(v[i]);
  }
  if (left != 0) return std::nullopt;
  TextMove m;
  m.deleted = static_cast<int>(v[0]);
  m.has_roster = v[1] == 1;
  std::string* parts[] = {&m.old_roster, &m.new_roster, &m.old_texts, &m.new_texts};
  for (int i = 0; i < 4; ++i) {
    *parts[i] = std::string(s.substr(0, std::size_t(v[i + 2])));
    s.remove_prefix(std::size_t(v[i + 2]));
  }
  return m;
}

std::string roster_without_text(std::string_view roster_bytes, int deleted) {
  Roster r = decode_roster(roster_bytes);
  // A text beyond the last mark block has no marks to remove, so the roster is only encoded again.
  if (deleted < 1 || deleted > kMarkBlocks) return encode_roster(r);
  // Deleting text 3 removes the block at 2 * kBlockSize; block 4 slides into its place, and the
  // blanks appended below keep the string's length and leave the last block empty.
  const std::size_t gone = std::size_t(kBlockSize * (deleted - 1));
  for (int i = 0; i < r.count; ++i) {
    std::string& marks = r.records[std::size_t(i)].marks;
    marks.erase(gone, kBlockSize);
    marks.append(kBlockSize, ' ');
  }
  return encode_roster(r);
}

}  // namespace lv
