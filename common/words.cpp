#include "common/words.h"

#include <array>
#include <cstdint>
#include <utility>

namespace lv {
namespace {

constexpr char kBlank = ' ';
constexpr char kApostrophe = '\'';

// The small/capital pairs of code page 850 beyond a-z.
struct CasePair {
  uint8_t small;
  uint8_t capital;
};
constexpr std::array<CasePair, 30> kAccentedPairs = {{
    {130, 144}, {138, 212}, {136, 210}, {137, 211},  // é è ê ë
    {133, 183}, {131, 182}, {132, 142},              // à â ä
    {135, 128},                                      // ç
    {151, 235}, {150, 234}, {129, 154},              // ù û ü
    {147, 226}, {148, 153},                          // ô ö
    {140, 215}, {139, 216},                          // î ï
    {160, 181}, {161, 214}, {162, 224}, {163, 233},  // á í ó ú
    {164, 165}, {134, 143}, {145, 146}, {155, 157},  // ñ å æ ø
    {141, 222}, {149, 227}, {198, 199}, {228, 229},  // ì ò ã õ
    {208, 209}, {231, 232}, {236, 237},              // ð þ ý
}};

// Letters without a capital of their own in the code page take the plain one.
constexpr uint8_t kSmallYDiaeresis = 152, kFeminineOrdinal = 166, kMasculineOrdinal = 167;

// What the capitals conversion folds to a plain letter before the capitals.
struct Fold {
  uint8_t accented;
  char plain;
};
constexpr std::array<Fold, 12> kFrenchFolds = {{
    {130, 'E'},
    {138, 'E'},
    {136, 'E'},
    {137, 'E'},  // é è ê ë
    {135, 'C'},  // ç
    {151, 'U'},
    {150, 'U'},  // ù û
    {133, 'A'},
    {131, 'A'},  // à â
    {147, 'O'},  // ô
    {140, 'I'},
    {139, 'I'},  // î ï
}};

uint8_t byte_of(char c) {
  return static_cast<uint8_t>(c);
}
char char_of(uint8_t b) {
  return static_cast<char>(b);
}

// Marks stripped from the end and from the start of a word.
constexpr std::string_view kFinalMarks = "!\"')-,.:;?";
constexpr std::string_view kLeadingMarks = "\"'(,-.:;";

bool is_final_mark(char c) {
  return kFinalMarks.find(c) != std::string_view::npos;
}
bool is_leading_mark(char c) {
  return kLeadingMarks.find(c) != std::string_view::npos;
}

// One stripping pass; false when the word has one character and stripping stops.
bool strip_pass(std::string& w) {
  if (w.size() == 1) return false;
  if (w.ends_with("...")) w.erase(w.size() - 3);
  if (!w.empty() && is_final_mark(w.back())) w.pop_back();
  if (!w.empty() && is_leading_mark(w.front())) w.erase(0, 1);
  return true;
}

// Character-code order; a string that starts another sorts first.
bool code_less(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return byte_of(a[i]) < byte_of(b[i]);
  }
  return a.size() < b.size();
}

}  // namespace

std::vector<std::string> split_words(std::string_view s) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t blank = s.find(kBlank, start); blank != std::string_view::npos;
       blank = s.find(kBlank, start)) {
    words.emplace_back(s.substr(start, blank - start));
    start = blank + 1;
  }
  return words;
}

void strip_punctuation(std::string& w) {
  for (int pass = 0; pass < 3 && !w.empty(); ++pass) {
    if (!strip_pass(w)) return;
  }
}

std::vector<std::string> stripped_candidates(const std::vector<std::string>& paragraphs,
                                             std::size_t too_long, std::size_t capacity) {
  constexpr std::size_t kParagraphWords = 400;
  std::vector<std::string> out;
  for (const std::string& p : paragraphs) {
    std::vector<std::string> words = split_words(p);
    if (words.size() > kParagraphWords) words.resize(kParagraphWords);
    for (std::string& w : words) {
      if (out.size() == capacity) return out;
      strip_punctuation(w);
      const bool lone_mark = w == ":" || w == ";" || w == "?" || w == "!";
      // An empty word (two blanks in a row, a lone "...") would show nothing.
      if (w.empty() || lone_mark || w.size() >= too_long) continue;
      out.push_back(std::move(w));
    }
  }
  return out;
}

void clean_word(std::string& w) {
  if (!w.empty()) strip_pass(w);
  if (w.size() >= 2 && w[1] == kApostrophe) w.erase(0, 2);
}

char upper_char(char c) {
  const uint8_t b = byte_of(c);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  for (const CasePair& p : kAccentedPairs) {
    if (p.small == b) return char_of(p.capital);
  }
  if (b == kSmallYDiaeresis) return 'Y';
  if (b == kFeminineOrdinal) return 'A';
  if (b == kMasculineOrdinal) return 'O';
  return c;
}

char lower_char(char c) {
  const uint8_t b = byte_of(c);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  for (const CasePair& p : kAccentedPairs) {
    if (p.capital == b) return char_of(p.small);
  }
  return c;
}

std::string to_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string to_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower_char(c);
  return out;
}

void to_capitals(std::string& s) {
  for (char& c : s) {
    for (const Fold& f : kFrenchFolds) {
      if (byte_of(c) == f.accented) {
        c = f.plain;
        break;
      }
    }
    c = upper_char(c);
  }
}

std::string capitals_of(std::string_view s) {
  std::string out(s);
  to_capitals(out);
  return out;
}

void sort_words(std::vector<std::string>& words) {
  // Neighbour swaps until a pass changes nothing.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t j = 0; j + 1 < words.size(); ++j) {
      if (code_less(words[j + 1], words[j])) {
        std::swap(words[j], words[j + 1]);
        swapped = true;
      }
    }
  }
}

void decimal_comma(std::string& s) {
  const auto dot = s.find('.');
  if (dot != std::string::npos) s[dot] = ',';
}

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlank);
  return std::string(s.substr(first, last - first + 1));
}

std::string trim_right(std::string_view s) {
  const auto last = s.find_last_not_of(kBlank);
  if (last == std::string_view::npos) return {};
  return std::string(s.substr(0, last + 1));
}

bool typeable_in_capitals(std::string_view caps, int lo, int hi) {
  std::array<bool, 256> typeable{};
  for (int code = lo; code <= hi; ++code) {
    if (code == '*') continue;
    typeable[static_cast<unsigned char>(upper_char(static_cast<char>(code)))] = true;
  }
  for (char c : caps) {
    if (!typeable[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

}  // namespace lv
