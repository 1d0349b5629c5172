// Word routines for French text in CP850: splitting, punctuation stripping,
// word cleaning, case conversion by the code page's case pairs, sort.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lv {

// Word splitting: each run of characters before a blank is a word (two blanks
// give an empty word); text after the last blank is not a word. words[0] is the
// first word.
std::vector<std::string> split_words(std::string_view s);
// Up to three passes removing a final "...", a final and a leading punctuation
// mark; a one-character word is left alone; an empty word stays empty.
void strip_punctuation(std::string& w);
// The candidates of the word activities: the words of the paragraphs (at most
// 400 a paragraph) in text order, punctuation stripped, without empty words, a
// lone ":", ";", "?" or "!", or words of `too_long` characters or more; at most
// `capacity` of them.
std::vector<std::string> stripped_candidates(const std::vector<std::string>& paragraphs,
                                             std::size_t too_long, std::size_t capacity);
// One pass of stripping, then an elided article or pronoun ("l'", "d'") dropped.
void clean_word(std::string& w);
// Case conversion by the CP850 case pairs (é <-> É ...); ÿ, ª, º become Y, A, O.
char upper_char(char c);
char lower_char(char c);
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);
// The capitals conversion: accented letters of French folded to plain letters,
// then capitals.
void to_capitals(std::string& s);
std::string capitals_of(std::string_view s);
// Ascending by character codes, by passes that swap neighbours.
void sort_words(std::vector<std::string>& words);
// The first "." becomes ",".
void decimal_comma(std::string& s);
// Blanks removed at both ends / at the end.
std::string trim(std::string_view s);
std::string trim_right(std::string_view s);

// Whether every character of an answer in capitals comes from some key of
// codes lo..hi once put in capitals ("*", which asks for help, excluded): À is
// typed as à, but no key gives « or °.
bool typeable_in_capitals(std::string_view caps, int lo, int hi);

}  // namespace lv
