// The limits a text must keep before the editor saves it, and the warnings for
// paragraphs that some activities will cut, use in part or refuse.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/class_text.h"

namespace lv::editor {

// The pupil program lists the titles in a box from column 27; a longer title
// widens the box over the paragraph counts of column 56.
inline constexpr std::size_t kTitleMax = 22;
// What the editor holds of one paragraph: twice what the activities show whole.
inline constexpr std::size_t kParagraphMax = 600;

// The text trimmed as the readers trim it (title and paragraphs without blanks
// at either end).
ClassText trimmed_text(const ClassText& text);
// The first limit the text breaks, as a message for the teacher (CP850), or
// empty: a title, 1 to 5 paragraphs, none empty, none too long.
std::string limit_problem(const ClassText& text);
// The paragraphs with the punctuation spacing that "Séparer" and "Ponctuer" restore.
ClassText spaced_text(const ClassText& text);
// The paragraph rules of the demo check, as warnings naming the activities that
// will cut, shorten or may refuse a paragraph (CP850): the teacher may keep the
// text all the same.
std::vector<std::string> activity_warnings(const ClassText& text);

}  // namespace lv::editor
