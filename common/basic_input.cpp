/*
 * Reads values one after another from a byte buffer through a single cursor, which the item
 * readers share and leave just past the separator they consumed, so numbers, strings and whole
 * lines can be mixed in file order. Failure comes back as an empty optional, and the cursor is not
 * put back. The fixed-field conversion at the end is separate and keeps no state.
 */
#include "common/basic_input.h"

#include <cmath>

#include "common/words.h"

namespace lv {

namespace {
constexpr char kDosEof = 0x1A;
bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}
}  // namespace

bool BasicInput::at_end() const {
  // The bounds test must come first, because peek() indexes without checking.
  return pos_ >= bytes_.size() || peek() == kDosEof;
}

void BasicInput::skip_blanks() {
  while (!at_end() && peek() == ' ') ++pos_;
}

void BasicInput::end_item() {
  if (at_end()) return;
  if (peek() == ',') {
    ++pos_;
  } else if (peek() == '\r') {
    ++pos_;
    // CR LF counts as one line end; leaving the LF would make a following line() return an empty
    // string.
    if (!at_end() && peek() == '\n') ++pos_;
  } else if (peek() == '\n') {
    ++pos_;
  }
}

std::optional<int64_t> BasicInput::number(int64_t lo, int64_t hi) {
  while (!at_end() && (peek() == ' ' || is_line_end(peek()))) ++pos_;
  if (at_end()) return std::nullopt;
  bool negative = false;
  if (peek() == '+' || peek() == '-') {
    negative = peek() == '-';
    ++pos_;
  }
  int64_t value = 0;
  int digits = 0;
  while (!at_end() && peek() >= '0' && peek() <= '9') {
    if (value > hi + 1 - lo) return std::nullopt;  // far beyond the range: stop early
    value = value * 10 + (peek() - '0');
    ++digits;
    ++pos_;
  }
  // Blanks may precede the separator but not another digit: "12 ,7" gives 12, while "12 7" is
  // refused.
  skip_blanks();
  if (digits == 0 || (!at_end() && peek() != ',' && !is_line_end(peek()))) return std::nullopt;
  if (negative) value = -value;
  if (value < lo || value > hi) return std::nullopt;
  end_item();
  return value;
}

std::optional<std::string> BasicInput::line() {
  // An empty line yields an empty string, so only the end of the data yields nothing.
  if (at_end()) return std::nullopt;
  const std::size_t start = pos_;
  while (!at_end() && !is_line_end(peek())) ++pos_;
  std::string out(bytes_.substr(start, pos_ - start));
  end_item();
  return out;
}

std::optional<std::string> BasicInput::string_item() {
  skip_blanks();
  if (at_end()) return std::nullopt;
  std::string out;
  if (peek() == '"') {
    ++pos_;
    while (!at_end() && peek() != '"' && !is_line_end(peek())) out += bytes_[pos_++];
    if (at_end() || peek() != '"') return std::nullopt;  // no closing quote
    ++pos_;
    skip_blanks();
    if (!at_end() && peek() != ',' && !is_line_end(peek())) return std::nullopt;
  } else {
    while (!at_end() && peek() != ',' && !is_line_end(peek())) out += bytes_[pos_++];
    // Only bare items are trimmed; blanks inside quotes are kept.
    out = trim_right(out);
  }
  end_item();
  return out;
}

int basic_val(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  double value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
    value = value * 10 + (field[i] - '0');
  if (i < field.size() && field[i] == '.') {
    double scale = 0.1;
    for (++i; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, scale /= 10)
      value += (field[i] - '0') * scale;
  }
  if (value > 2e9) value = 2e9;  // only short fields are read: keep the cast defined
  // 2.5 gives 2 and 3.5 gives 4; the sign is applied afterwards, so -2.5 gives -2.
  const double rounded = std::nearbyint(value);  // half to even, as BASIC rounds
  return static_cast<int>(negative ? -rounded : rounded);
}

}  // namespace lv
