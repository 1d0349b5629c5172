// Properties every reader of the file formats keeps on any bytes: no crash,
// only the reader's own RunError for a damaged file (62; the settings' own
// number for the settings), and what reads back is what was written. Shared by
// the fuzz targets and the corpus replay test.
#pragma once
#include <string>
#include <string_view>

#include "common/class_text.h"
#include "common/export_file.h"
#include "common/handoff.h"
#include "common/history.h"
#include "common/roster_format.h"
#include "common/settings.h"
#include "common/text_encoding.h"
#include "common/text_library.h"
#include "editor/document_reader.h"
#include "editor/text_import.h"
#include "platform/errors.h"

namespace lv::fuzz {

// An empty result when every property held, else what failed.
inline std::string check_handoff(std::string_view bytes) {
  const auto h = parse_handoff(bytes);
  if (!h) return {};
  if (h->roster_name.find_first_of("\"\r\n") != std::string::npos) return {};
  const auto again = parse_handoff(format_handoff(*h));
  if (!again || !(*again == *h)) return "hand-off does not read back as written";
  return {};
}

inline std::string check_class_texts(std::string_view bytes) {
  for (ParagraphForm form : {ParagraphForm::trimmed, ParagraphForm::as_read}) {
    std::vector<ClassText> texts;
    try {
      texts = parse_class_texts(bytes, form);
    } catch (const RunError& e) {
      if (e.code != err::kInputPastEnd) return "class text: RunError " + std::to_string(e.code);
      continue;
    }
    if (texts.size() > std::size_t(kMaxTexts)) return "class text: too many texts";
    for (const ClassText& t : texts) {
      if (t.paragraphs.empty() || t.paragraphs.size() > std::size_t(kMaxParagraphs))
        return "class text: paragraph count out of range";
      for (const std::string& p : t.paragraphs)
        if (p.empty() || p.back() != ' ') return "class text: paragraph without its blank";
    }
    if (form != ParagraphForm::trimmed) continue;
    const std::string written = format_class_texts(texts);
    // CP850 bytes that happen to spell UTF-8 beyond ASCII ("├®" is C3 A9, "é")
    // read back as UTF-8: the one rule that tells the two apart cannot see them.
    if (decode_text(written).was_utf8) continue;
    const auto again = parse_class_texts(written, form);
    if (again.size() != texts.size()) return "class text: count changed on rewrite";
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (again[i].title != texts[i].title || again[i].paragraphs != texts[i].paragraphs)
        return "class text: text changed on rewrite";
  }
  return {};
}

inline std::string check_roster(std::string_view bytes) {
  const RosterState state = roster_state(bytes);
  try {
    const Roster r = decode_roster(bytes);
    if (state != RosterState::current) return "roster: decoded a file that is not current";
    if (r.count < 0 || r.count > kMaxPupils) return "roster: count out of range";
    const std::string encoded = encode_roster(r);
    if (encoded.size() != std::size_t(kRosterSize)) return "roster: wrong size";
    const Roster again = decode_roster(encoded);
    if (again.count != r.count || again.records != r.records)
      return "roster: does not read back as written";
  } catch (const RunError& e) {
    if (e.code != err::kInputPastEnd) return "roster: RunError " + std::to_string(e.code);
    if (state == RosterState::current) return "roster: a current file failed to decode";
  }
  try {
    const Roster r = upgrade_previous_layout(bytes);
    if (state != RosterState::previous_layout) return "roster: upgraded a file of another state";
    if (roster_state(encode_roster(r)) != RosterState::current)
      return "roster: upgrade not current";
  } catch (const RunError& e) {
    if (e.code != err::kInputPastEnd) return "roster: RunError " + std::to_string(e.code);
    if (state == RosterState::previous_layout) return "roster: a previous layout failed to upgrade";
  }
  // A roster sound enough to come from a stick reads as a roster, with every
  // pupil of its count named.
  if (is_sound_roster(bytes)) {
    if (state == RosterState::damaged) return "roster: a damaged file taken as sound";
    const Roster r =
        state == RosterState::current ? decode_roster(bytes) : upgrade_previous_layout(bytes);
    for (int i = 0; i < r.count; ++i)
      if (r.records[std::size_t(i)].surname.empty()) return "roster: a sound file without a name";
  }
  const PupilRecord p = decode_record(bytes.substr(0, std::size_t(kRecordSize)));
  for (int t = 0; t <= kMarkBlocks + 1; ++t) {
    for (int k = 0; k <= kScoredActivities + 1; ++k)
      if (mark_cell(p, t, k).size() != 2) return "roster: a cell is not two characters";
    (void)text_read(p, t);
  }
  return {};
}

// The export file comes from another computer: whatever it holds, a file read as
// valid has at most 39 printable pupils and reads back the same once rewritten.
inline std::string check_export_file(std::string_view bytes) {
  const ExportFile f = read_export_file(bytes);
  if (f.state != ExportFile::State::valid) return {};
  const int k = static_cast<int>(f.pupils.size());
  if (k > kMaxPupils) return "export file: more than 39 pupils";
  for (const PupilRecord& p : f.pupils) {
    if (p.surname.empty()) return "export file: a blank surname";
    if (p.counter < 0 || p.counter > 999) return "export file: counter out of range";
    for (int t = 1; t <= kMarkBlocks; ++t)
      for (int c = 1; c <= kScoredActivities; ++c) {
        const auto mark = mark_value(mark_cell(p, t, c));
        if (mark && (*mark < 0 || *mark > 10)) return "export file: a mark out of range";
      }
  }
  const ExportFile again = read_export_file(write_export_file(bytes, f.class_name, k, 0, f.pupils));
  if (again.state != ExportFile::State::valid || again.class_name != f.class_name ||
      again.pupils != f.pupils)
    return "export file: does not read back as written";
  return {};
}

inline std::string check_settings(std::string_view bytes) {
  Settings s;
  try {
    s = parse_settings(bytes);
  } catch (const RunError& e) {
    if (e.code != err::kSettingsUnreadable) return "settings: RunError " + std::to_string(e.code);
    return {};
  }
  if (!valid_bypass_key(s.bypass_key)) return "settings: bypass key out of range";
  if (s.drive_a.empty()) return "settings: empty drive";
  Settings again;
  try {
    again = parse_settings(format_settings(s));
  } catch (const RunError&) {
    return "settings: what was written does not read back";
  }
  if (again.password_hash != s.password_hash || again.bypass_key != s.bypass_key ||
      again.drive_a != s.drive_a)
    return "settings: do not read back as written";
  return {};
}

// The history is read on any bytes: every line it keeps is a whole event with
// its fields in range, and reads back the same once written again.
inline std::string check_history(std::string_view bytes) {
  const History h = parse_history(bytes);
  if (h.skipped < 0) return "history: negative skip count";
  std::string again = history_header();
  for (const HistoryLine& line : h.lines) {
    if (line.counter < 0 || line.counter > 999) return "history: counter out of range";
    if (line.event == HistoryEvent::mark &&
        (line.text < 1 || line.text > kMarkBlocks || line.activity < 1 ||
         line.activity > kScoredActivities || line.mark < 0 || line.mark > 10))
      return "history: mark fields out of range";
    again += format_history_line(line);
  }
  const History reread = parse_history(again);
  if (reread.skipped != 0 || reread.lines != h.lines) return "history: does not read back";
  return {};
}

// A file a teacher imports, document or plain text: no exception, a problem
// or paragraphs but never both from the document reader, no paragraph blank or
// holding a control character, and every reading of a plain file in turn.
inline std::string check_document(std::string_view bytes) {
  const auto has_control = [](const std::string& s) {
    for (char c : s)
      if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    return false;
  };
  try {
    const editor::DocumentText d = editor::read_document(bytes);
    if (!d.problem.empty() && !d.paragraphs.empty()) return "document: problem and paragraphs";
    for (const std::string& p : d.paragraphs)
      if (p.find_first_not_of(' ') == std::string::npos || has_control(p))
        return "document: blank paragraph or control character";
    for (int reading = 0; reading < 8; ++reading) {
      const editor::ImportedText t = editor::text_from_file_bytes(bytes, reading);
      if (t.text.title.empty() && t.problem.empty()) return "import: nothing and no problem";
      if (has_control(t.text.title)) return "import: control character in the title";
      for (const std::string& p : t.text.paragraphs)
        if (has_control(p)) return "import: control character in a paragraph";
      if (!t.other_reading) break;
    }
  } catch (const std::exception& e) {
    return std::string("document: exception ") + e.what();
  }
  return {};
}

// The deletion journal: what decodes holds exactly the bytes after its first
// line, and reads back as written.
inline std::string check_text_move(std::string_view bytes) {
  const auto m = decode_text_move(bytes);
  if (!m) return {};
  const std::size_t body = bytes.size() - (bytes.find('\n') + 1);
  if (m->old_roster.size() + m->new_roster.size() + m->old_texts.size() + m->new_texts.size() !=
      body)
    return "journal: parts do not sum to the bytes after the first line";
  if (m->deleted < 0) return "journal: negative text number";
  if (decode_text_move(encode_text_move(*m)) != m) return "journal: does not read back as written";
  return {};
}

}  // namespace lv::fuzz
