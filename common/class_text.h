// The class text file classes/<class>.TXT: a count, the titles, the paragraph
// counts, then every paragraph on its own line. At most 10 texts of 5 paragraphs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/program.h"

namespace lv {

inline constexpr int kMaxTexts = 10;
inline constexpr int kMaxParagraphs = 5;

struct ClassText {
  std::string title;                    // CP850, the whole line
  std::vector<std::string> paragraphs;  // paragraphs[0] is paragraph 1
  bool operator==(const ClassText&) const = default;
};

// How paragraphs are kept: trimmed with one blank appended (exercise program), or
// as read with one blank appended (pupil program, for display).
enum class ParagraphForm { trimmed, as_read };

// Pure reader over bytes, CP850 or UTF-8 (decode_text); an empty result is the
// "no text" case. A file that ends early, holds a bad number or a character
// CP850 lacks is RunError 62; beyond the limits, RunError 62.
std::vector<ClassText> parse_class_texts(std::string_view bytes, ParagraphForm form);
// classes/<class>.TXT of the data directory (missing: RunError 53).
std::vector<ClassText> load_class_texts(Platform& pf, std::string_view class_name,
                                        ParagraphForm form);
// The file's bytes for a list of texts (demo data, the launcher's new class).
std::string format_class_texts(const std::vector<ClassText>& texts);

}  // namespace lv
