// The pure parts of "Lire": the speed list, the bare word list, the lines of
// the two-column presentation, the fading pause and the reading speeds.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace lv::exercise::speed_reading {

constexpr int kReadings = 7;

// The five speeds of the list (UTF-8 labels) and their delay factors.
struct Speed {
  const char* label;
  double factor;
};
const std::array<Speed, 5>& speeds();

// The words without lone ":", "!", "?" or ";", each stripped of its punctuation.
std::vector<std::string> bare_word_list(const std::vector<std::string>& words);
// A word longer than 20 characters rules out the two-column presentation.
bool has_long_word(const std::vector<std::string>& words);
// The lines of "Texte en deux colonnes", at most 19 characters of words each
// (a line keeps the blank after its last word).
std::vector<std::string> two_column_lines(const std::vector<std::string>& words);
// The step pause of "Texte s'effaçant": a thousandth of the first five reading
// times, at most 0.08.
double fading_pause(const std::array<double, kReadings>& times_s);
// Words per hour for a reading of `time_s` seconds.
long words_per_hour(int words, double time_s);

}  // namespace lv::exercise::speed_reading
