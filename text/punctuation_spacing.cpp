// French spacing around punctuation marks, in nine passes over the text.
//
// Each pass scans for one mark from left to right; after an occurrence at r it
// goes on from r + 1 of the text as it now stands, so a mark pushed right by an
// inserted blank is met again and left as it is.
#include "text/punctuation_spacing.h"

#include <cstddef>
#include <string_view>

namespace lv {
namespace {

constexpr char kQuote = '"';
constexpr std::size_t npos = std::string::npos;

bool blank_at(const std::string& s, std::size_t i) {
  return i < s.size() && s[i] == ' ';
}

// The 1st, 3rd, 5th... double quotes open a quotation, the others close it.
bool is_opening_quote(const std::string& s, std::size_t r) {
  std::size_t before = 0;
  for (std::size_t i = 0; i < r; ++i)
    if (s[i] == kQuote) ++before;
  return before % 2 == 0;
}

// Calls handle(r) for every occurrence of the mark, r being its position.
template <typename Handle>
void each_mark(std::string& s, char mark, Handle handle) {
  for (std::size_t r = s.find(mark); r != npos; r = s.find(mark, r + 1)) handle(r);
}

// Pass 1: no two blanks touch.
void collapse_blanks(std::string& s) {
  for (std::size_t r = s.find(' '); r != npos && r + 1 < s.size(); r = s.find(' ', r + 1))
    while (blank_at(s, r + 1)) s.erase(r + 1, 1);
}

// Pass 2: no blank after an opening mark, a blank before it.
void space_opening(std::string& s, char mark, bool quotes) {
  each_mark(s, mark, [&](std::size_t r) {
    if (quotes && !is_opening_quote(s, r)) return;
    if (blank_at(s, r + 1)) s.erase(r + 1, 1);
    if (r > 0 && s[r - 1] != ' ') s.insert(r, 1, ' ');
  });
}

// Pass 3: a blank after a closing mark, none before it.
void space_closing(std::string& s, char mark, bool quotes) {
  each_mark(s, mark, [&](std::size_t r) {
    if (quotes && is_opening_quote(s, r)) return;
    if (!blank_at(s, r + 1)) s.insert(r + 1, 1, ' ');
    if (r > 0 && s[r - 1] == ' ') s.erase(r - 1, 1);
  });
}

// Pass 4: a blank on each side.
void space_both_sides(std::string& s, char mark) {
  each_mark(s, mark, [&](std::size_t r) {
    if (!blank_at(s, r + 1)) s.insert(r + 1, 1, ' ');
    if (r > 0 && s[r - 1] != ' ') s.insert(r, 1, ' ');
  });
}

// Passes 5, 6 and 8: the blank before the mark goes when the two characters
// before it are one of the given pairs.
void join_after(std::string& s, char mark, std::string_view firsts, bool closing_quotes_only) {
  each_mark(s, mark, [&](std::size_t r) {
    if (r < 2 || s[r - 1] != ' ' || firsts.find(s[r - 2]) == std::string_view::npos) return;
    if (closing_quotes_only && is_opening_quote(s, r)) return;
    s.erase(r - 1, 1);
  });
}

// Passes 7 and 9: every occurrence of `from` becomes `to`.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t r = s.find(from); r != npos; r = s.find(from, r + 1))
    s.replace(r, from.size(), to);
}

}  // namespace

void space_punctuation(std::string& text) {
  collapse_blanks(text);
  space_opening(text, '(', false);
  space_opening(text, kQuote, true);
  space_closing(text, kQuote, true);
  for (char mark : {')', ',', '.'}) space_closing(text, mark, false);
  for (char mark : {':', '!', '?', ';', '\''}) space_both_sides(text, mark);
  join_after(text, kQuote, ".?!)", true);
  join_after(text, kQuote, "(", false);
  replace_all(text, " ' ", "'");
  join_after(text, ')', ".?!", false);
  replace_all(text, "! ! !", "!!!");
  replace_all(text, "? ? ?", "???");
  replace_all(text, ". . .", "...");
  // An opening mark at the very end loses the final blank to pass 2; the text
  // keeps ending with one.
  if (!text.empty() && text.back() != ' ') text += ' ';
}

}  // namespace lv
