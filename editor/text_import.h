// A text imported from a plain text file that the teacher names, in any of the
// encodings of text_readings (UTF-8, UTF-16, Windows-1252, ISO-8859-1/-15,
// CP850): the first line the title, then one paragraph per line, or paragraphs
// separated by empty lines.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "common/class_text.h"

namespace lv {

struct ImportedText {
  ClassText text;
  // CP850, for the teacher; empty when the text was read. A character CP850
  // lacks is told on two rows, "\n" between them: its place, then its word.
  std::string problem;
  // How the bytes were read, shown to the teacher (CP850: "UTF-8", "code 850"...).
  std::string reading_name;
  // Another reading of the same bytes exists: import again with `reading` + 1.
  bool other_reading = false;
  // What a document lost on the way (notes, tables, images), CP850; empty when nothing.
  std::string dropped;
};

// From the file's bytes (pure), in the `reading`-th most likely of its readings
// (0: the likeliest).
ImportedText text_from_file_bytes(std::string_view bytes, int reading = 0);
// Reads the file first: missing, a directory, unreadable or too large is a problem too.
ImportedText import_text_file(const std::filesystem::path& path, std::string_view name,
                              int reading = 0);

}  // namespace lv
