// A text imported from a plain text file that the teacher names: UTF-8 or
// CP850, the first line the title, then one paragraph per line, or paragraphs
// separated by empty lines.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "common/class_text.h"

namespace lv {

struct ImportedText {
  ClassText text;
  std::string problem;  // CP850, for the teacher; empty when the text was read
};

// From the file's bytes (pure). `name` is how the teacher named the file.
ImportedText text_from_file_bytes(std::string_view bytes);
// Reads the file first: missing, a directory, unreadable or too large is a problem too.
ImportedText import_text_file(const std::filesystem::path& path, std::string_view name);

}  // namespace lv
