// Sequential reading of DOS text files the way BASIC reads them: numbers as
// comma- or line-separated values (INPUT #), whole lines (LINE INPUT #), and the
// decimal-to-number conversion of fixed fields (VAL).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

class BasicInput {
 public:
  explicit BasicInput(std::string_view bytes) : bytes_(bytes) {}
  // True at the end of the bytes or at a DOS end-of-file mark (Ctrl-Z).
  bool at_end() const;
  // A whole decimal integer in [lo, hi]; leading blanks and line ends skipped,
  // the comma or line end after it consumed. Nothing at the end of the file or
  // when the item is not such a number.
  std::optional<int64_t> number(int64_t lo, int64_t hi);
  // The rest of the current line, without its CR LF (or bare LF or CR).
  std::optional<std::string> line();
  // A string item: quoted (up to the closing quote) or bare (up to a comma or
  // the line end, trailing blanks removed).
  std::optional<std::string> string_item();

 private:
  char peek() const { return bytes_[pos_]; }
  void skip_blanks();
  void end_item();  // consumes one comma or one line end
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// BASIC VAL of a fixed field, rounded to an integer: leading blanks skipped, an
// optional sign, digits with an optional fraction, stopping at the first other
// character; no digits at all reads as 0.
int basic_val(std::string_view field);

}  // namespace lv
