/*
 * Turns class events into tab-separated UTF-8 lines and back again. The builder functions stamp
 * the present time and convert CP850 names, format_history_line lays out the fields, and
 * append_history hands the text and the header to the file layer. In the other direction
 * parse_history cuts the bytes into lines, and read_line accepts a line only when its fields check
 * out. Both directions share the event words, the activity labels and the field order, so a change
 * on one side needs the same change on the other.
 */
#include "common/history.h"

#include <ctime>
#include <optional>

#include "common/results_table.h"
#include "platform/cp850.h"
#include "platform/files.h"

namespace lv {
namespace {

constexpr char kMagic[] = "historique des notes";
constexpr int kMaxCounter = 999;

// The event names as the file spells them.
constexpr std::string_view kMarkWord = "note";
constexpr std::string_view kRenameWord = "nouveau nom";
constexpr std::string_view kRemovalWord = "effacé";
constexpr std::string_view kMarksResetWord = "notes effacées";
constexpr std::string_view kClassResetWord = "noms et notes effacés";

// A field as written: no tab or line end inside it.
std::string clean(std::string_view s) {
  // Each separator becomes one blank, so the field count of a written line stays what the reader
  // expects. Bytes of multi-byte UTF-8 characters are 0x80 or above and are not touched.
  std::string out(s);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

std::string utf8(std::string_view cp850) {
  return clean(cp850::to_utf8(cp850));
}

// The pieces are views into the caller's buffer and must not outlive it. Empty fields are kept: an
// empty line gives one empty field, and "a\t" gives "a" and "".
std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t tab = line.find('\t');
    out.push_back(line.substr(0, tab));
    // Leaving before remove_prefix matters: npos + 1 wraps to 0, so nothing would be removed and
    // the loop would never end.
    if (tab == std::string_view::npos) return out;
    line.remove_prefix(tab + 1);
  }
}

// Rebuilds each code point from its lead byte and continuation bytes: C3 A9 gives 3, then (3 << 6)
// | 0x29 = 0xE9, "é".
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int more = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      more = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte must lie inside the text; this keeps the loop below from reading
    // past its end.
    if (i + std::size_t(more) >= s.size()) return false;
    for (int j = 1; j <= more; ++j) {
      const auto d = static_cast<unsigned char>(s[i + std::size_t(j)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point allowed for each count of continuation bytes. C0 AF decodes to 0x2F,
    // below 0x80, and is refused as overlong; surrogates and values above 0x10FFFF are refused
    // too.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += std::size_t(more) + 1;
  }
  return true;
}

// A whole number of at most `digits` digits within [low, high], or -1.
int number_in(std::string_view s, int low, int high, std::size_t digits) {
  // The digit limit also keeps n from overflowing. Leading zeros are accepted, so "07" reads as 7,
  // and since callers pass no negative low bound, -1 can only mean failure.
  if (s.empty() || s.size() > digits) return -1;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= low && n <= high ? n : -1;
}

// "YYYY-MM-DD HH:MM:SS" with plausible fields.
bool is_time(std::string_view s) {
  // The length is tested first, so the indexing and the substr calls below stay in range. Day 31
  // is accepted in every month, and second 60 leaves room for a leap second.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return false;
  return number_in(s.substr(0, 4), 1900, 9999, 4) >= 0 &&
         number_in(s.substr(5, 2), 1, 12, 2) >= 0 && number_in(s.substr(8, 2), 1, 31, 2) >= 0 &&
         number_in(s.substr(11, 2), 0, 23, 2) >= 0 && number_in(s.substr(14, 2), 0, 59, 2) >= 0 &&
         number_in(s.substr(17, 2), 0, 60, 2) >= 0;
}

// The mark cell of an activity name ("Séparer" is cell 3), or 0.
int activity_cell(std::string_view name) {
  const auto& labels = table_labels();
  for (std::size_t k = 0; k < labels.size(); ++k)
    if (cp850::to_utf8(labels[k]) == name) return static_cast<int>(k) + 1;
  return 0;
}

bool is_name(std::string_view s) {
  return s.size() <= 60;  // 15 CP850 characters are at most 45 bytes of UTF-8
}

// One line's fields as an event, or nothing when they are not a whole one.
std::optional<HistoryLine> read_line(std::string_view text) {
  if (!valid_utf8(text)) return std::nullopt;
  // The writer puts no control character but the tabs between the fields.
  for (char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return std::nullopt;
  const std::vector<std::string_view> f = split_tabs(text);
  // With fewer than two fields there is no event word, and f[1] below would not exist.
  if (f.size() < 2 || !is_time(f[0])) return std::nullopt;
  HistoryLine h;
  h.when = std::string(f[0]);
  const std::string_view word = f[1];
  if (word == kMarksResetWord || word == kClassResetWord) {
    // A reset concerns the whole class, so it has just the time and the word; the pupil fields
    // keep their defaults.
    if (f.size() != 2) return std::nullopt;
    h.event = word == kMarksResetWord ? HistoryEvent::marks_reset : HistoryEvent::class_reset;
    return h;
  }
  // Removal, rename and mark share their first five fields: time, word, surname, first name,
  // counter. What follows depends on the event.
  if (f.size() < 5 || !is_name(f[2]) || !is_name(f[3])) return std::nullopt;
  h.surname = std::string(f[2]);
  h.first_name = std::string(f[3]);
  h.counter = number_in(f[4], 0, kMaxCounter, 3);
  if (h.counter < 0) return std::nullopt;
  // The field count is part of the match. A removal with an extra field falls through to the mark
  // test, where its word does not fit, and is refused.
  if (word == kRemovalWord && f.size() == 5) {
    h.event = HistoryEvent::removal;
    return h;
  }
  if (word == kRenameWord && f.size() == 7 && is_name(f[5]) && is_name(f[6])) {
    h.event = HistoryEvent::rename;
    h.new_surname = std::string(f[5]);
    h.new_first_name = std::string(f[6]);
    return h;
  }
  if (word != kMarkWord || f.size() != 9) return std::nullopt;
  h.event = HistoryEvent::mark;
  h.text = number_in(f[5], 1, kMarkBlocks, 2);
  h.title = std::string(f[6]);
  h.activity = activity_cell(f[7]);
  h.mark = number_in(f[8], 0, 10, 2);
  // Failure is 0 for the activity but -1 for the two numbers, because 0 is a valid mark.
  if (h.text < 0 || h.activity == 0 || h.mark < 0) return std::nullopt;
  return h;
}

}  // namespace

std::string history_header() {
  return std::string(kMagic) + "\tversion " + std::to_string(kHistoryVersion) +
         "\tdate\tévénement\tnom\tprénom\texercices\ttexte\ttitre\tactivité\tnote\n";
}

// The fields must come out in the order read_line expects: 5 for a removal, 7 for a rename, 9 for
// a mark.
std::string format_history_line(const HistoryLine& h) {
  std::string out = clean(h.when) + "\t";
  switch (h.event) {
    case HistoryEvent::marks_reset:
      return out + std::string(kMarksResetWord) + "\n";
    case HistoryEvent::class_reset:
      return out + std::string(kClassResetWord) + "\n";
    case HistoryEvent::removal:
      return out + std::string(kRemovalWord) + "\t" + clean(h.surname) + "\t" +
             clean(h.first_name) + "\t" + std::to_string(h.counter) + "\n";
    case HistoryEvent::rename:
      return out + std::string(kRenameWord) + "\t" + clean(h.surname) + "\t" + clean(h.first_name) +
             "\t" + std::to_string(h.counter) + "\t" + clean(h.new_surname) + "\t" +
             clean(h.new_first_name) + "\n";
    case HistoryEvent::mark:
      break;
  }
  const auto& labels = table_labels();
  // An activity outside the table is written as "?", which activity_cell does not find, so
  // parse_history counts such a line as skipped.
  const std::string activity =
      h.activity >= 1 && h.activity <= kScoredActivities
          ? cp850::to_utf8(labels[static_cast<std::size_t>(h.activity - 1)])
          : std::string("?");
  return out + std::string(kMarkWord) + "\t" + clean(h.surname) + "\t" + clean(h.first_name) +
         "\t" + std::to_string(h.counter) + "\t" + std::to_string(h.text) + "\t" + clean(h.title) +
         "\t" + activity + "\t" + std::to_string(h.mark) + "\n";
}

History parse_history(std::string_view bytes) {
  History out;
  bool first = true;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // A last line without its line end was cut short: its last field may be
    // cut too ("1" of "10"), so it is not read.
    if (end == std::string_view::npos) {
      ++out.skipped;
      break;
    }
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the first line can be the header. If it does not start with the magic word and a tab,
    // it is read as an event like the others.
    if (first) {
      first = false;
      if (line.starts_with(std::string(kMagic) + "\t")) {
        // The tab after the number is part of the test: without it, version 1 would also accept a
        // header saying version 10.
        if (!line.starts_with(std::string(kMagic) + "\tversion " + std::to_string(kHistoryVersion) +
                              "\t")) {
          out.other_version = true;
          return out;
        }
        continue;
      }
    }
    if (line.empty()) continue;
    if (auto h = read_line(line))
      out.lines.push_back(std::move(*h));
    else
      ++out.skipped;
  }
  return out;
}

// The format must keep the 19-character shape is_time checks, or written lines would be skipped
// when read back.
std::string history_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

// text, k and mark are stored unchecked; read_line later accepts only 1..kMarkBlocks, a known
// label and 0..10.
HistoryLine history_mark(const PupilRecord& p, int text, std::string_view title_cp850, int k,
                         int mark) {
  HistoryLine h;
  h.event = HistoryEvent::mark;
  h.when = history_time_now();
  h.surname = utf8(p.surname);
  h.first_name = utf8(p.first_name);
  h.counter = p.counter;
  h.text = text;
  h.title = utf8(title_cp850);
  h.activity = k;
  h.mark = mark;
  return h;
}

// Starts from the removal line of the old record, which supplies the time, old names and counter;
// only the new names come from the second record.
HistoryLine history_rename(const PupilRecord& before, const PupilRecord& after) {
  HistoryLine h = history_removal(before);
  h.event = HistoryEvent::rename;
  h.new_surname = utf8(after.surname);
  h.new_first_name = utf8(after.first_name);
  return h;
}

HistoryLine history_removal(const PupilRecord& p) {
  HistoryLine h;
  h.event = HistoryEvent::removal;
  h.when = history_time_now();
  h.surname = utf8(p.surname);
  h.first_name = utf8(p.first_name);
  h.counter = p.counter;
  return h;
}

HistoryLine history_reset(bool names_too) {
  HistoryLine h;
  h.event = names_too ? HistoryEvent::class_reset : HistoryEvent::marks_reset;
  h.when = history_time_now();
  return h;
}

std::filesystem::path history_path(const std::filesystem::path& roster_file) {
  const std::string name = roster_file.filename().string();
  // Cuts at the last dot only; without a dot rfind gives npos and the whole name is kept. "CM2.X"
  // leads to "CM2.HIS".
  const std::string stem = name.substr(0, name.rfind('.'));
  return files::find_dos(roster_file.parent_path(), stem + ".HIS");
}

bool append_history(const std::filesystem::path& roster_file, const HistoryLine& line,
                    const files::System& sys) noexcept {
  // Building the path and the text is inside the try as well, since an exception leaving a
  // noexcept function would end the program.
  try {
    files::append_lines(history_path(roster_file), format_history_line(line), history_header(),
                        sys);
    return true;
  } catch (...) {
    // The mark is in the roster already; the report shows the gap this leaves.
    return false;
  }
}

}  // namespace lv
