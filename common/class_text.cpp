/*
 * Turns the bytes of a class text file into titles and paragraphs, and writes such a list back.
 * Reading decodes to CP850 first, then one cursor moves through four sections in fixed order: text
 * count, titles, paragraph counts, paragraphs. The writer emits the same order and holds to the
 * same limits. Refusals raised here, on reading or writing, share one error code.
 */
#include "common/class_text.h"

#include "common/basic_input.h"
#include "common/text_encoding.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {

namespace {

constexpr std::size_t kClassTextLimit = 1 << 20;

[[noreturn]] void damaged(const std::string& why) {
  throw RunError(err::kInputPastEnd, "class text file: " + why);
}

// Trimmed, "  Le chat  " becomes "Le chat ". A line of blanks only becomes a single blank, so an
// empty line still counts as a paragraph.
std::string paragraph_from_line(std::string_view line, ParagraphForm form) {
  if (form == ParagraphForm::as_read) return std::string(line) + " ";
  std::size_t first = 0;
  while (first < line.size() && line[first] == ' ') ++first;
  std::size_t last = line.size();
  while (last > first && line[last - 1] == ' ') --last;
  return std::string(line.substr(first, last - first)) + " ";
}

std::string whole_line(BasicInput& in) {
  auto l = in.line();
  if (!l) damaged("ends early");
  return std::move(*l);
}

// The reader also consumes the line end after the number, so a title or paragraph read next starts
// on its own line.
int number(BasicInput& in, int lo, int hi, const char* what) {
  auto v = in.number(lo, hi);
  if (!v) damaged(std::string("bad or missing ") + what);
  return static_cast<int>(*v);
}

}  // namespace

std::vector<ClassText> parse_class_texts(std::string_view bytes, ParagraphForm form) {
  // A file saved by a Linux editor is UTF-8; what the suite writes is CP850.
  const DecodedText text = decode_text(bytes);
  if (!text.ok())
    damaged("line " + std::to_string(text.line) + ", column " + std::to_string(text.column) +
            ": a character code page 850 lacks (" + text.lacking + ")");
  BasicInput in(text.cp850);
  // More than 10 texts or 5 paragraphs is refused whole: a text table that
  // holds only part of a file would show texts the teacher did not write.
  const int n = number(in, 0, kMaxTexts, "text count");
  std::vector<ClassText> texts(static_cast<std::size_t>(n));
  for (ClassText& t : texts) t.title = whole_line(in);
  // The counts all stand before the first paragraph, so they are collected first: counts 2 and 1
  // give two lines to the first text and the third line to the second.
  std::vector<int> counts;
  for (int i = 0; i < n; ++i) counts.push_back(number(in, 1, kMaxParagraphs, "paragraph count"));
  for (int i = 0; i < n; ++i)
    for (int p = 0; p < counts[static_cast<std::size_t>(i)]; ++p)
      texts[static_cast<std::size_t>(i)].paragraphs.push_back(
          paragraph_from_line(whole_line(in), form));
  return texts;
}

std::vector<ClassText> load_class_texts(Platform& pf, std::string_view class_name,
                                        ParagraphForm form) {
  const auto dir = pf.data_dir / "classes";
  const auto path = files::find_dos(dir, std::string(class_name) + ".TXT");
  return parse_class_texts(files::read_file(path, kClassTextLimit, pf.sys), form);
}

std::string format_class_texts(const std::vector<ClassText>& texts) {
  if (texts.size() > std::size_t(kMaxTexts)) damaged("more than 10 texts to write");
  // A line break would shift every later line, and 0x1a is the DOS end-of-file mark, at which the
  // reader would stop.
  auto check_line = [](const std::string& s) {
    if (s.find_first_of("\r\n\x1a") != std::string::npos) damaged("a line break inside a line");
  };
  std::string out = std::to_string(texts.size()) + "\r\n";
  for (const ClassText& t : texts) {
    check_line(t.title);
    out += t.title + "\r\n";
  }
  for (const ClassText& t : texts) {
    if (t.paragraphs.empty() || t.paragraphs.size() > std::size_t(kMaxParagraphs))
      damaged("a text must have 1 to 5 paragraphs");
    out += std::to_string(t.paragraphs.size()) + "\r\n";
  }
  for (const ClassText& t : texts)
    for (const std::string& p : t.paragraphs) {
      check_line(p);
      out += p + "\r\n";
    }
  return out;
}

}  // namespace lv
