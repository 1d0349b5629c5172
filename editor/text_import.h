// A text imported from a file that the teacher names: a plain text file in any
// of the encodings of text_readings (UTF-8, UTF-16, Windows-1252, ISO-8859-1
// and -15, CP850), the first line the title, then one paragraph per line, or
// paragraphs separated by empty lines; or an .odt or .docx document
// (read_document), its first paragraph the title.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "common/class_text.h"

namespace lv::editor {

struct ImportedText {
  ClassText text;  // every paragraph read, even past the limits
  // CP850, for the teacher; empty when the text was read and keeps the limits.
  // With `text.title` set, the text breaks a limit (the message of
  // limit_problem); with it empty, nothing could be read. Some refusals take
  // two rows, "\n" between them: a lacking character's place, then its word;
  // a document that cannot be read, then how to save it so that it can.
  std::string problem;
  // How the bytes were read, shown to the teacher (CP850: "UTF-8", "UTF-16",
  // "Windows-1252", "ISO-8859-1", "ISO-8859-15", "code 850", "document ODT",
  // "document Word"); set on a refusal too where the reading was the cause.
  std::string reading_name;
  // Another reading of the same bytes exists, giving another text (or
  // another refusal): import again with `reading` + 1.
  bool other_reading = false;
  // What a document lost on the way, as a sentence (CP850): "Laissés de côté :
  // les notes, les cadres, les tableaux et les images."; empty when nothing.
  std::string dropped;
};

// From the file's bytes (pure), in the `reading`-th most likely of its readings
// (0: the likeliest; past the last, the last). A document has one reading.
ImportedText text_from_file_bytes(std::string_view bytes, int reading = 0);
// Reads the file first: missing, a directory, unreadable or too large (64 KB
// of text, 16 MB of document) is a problem too.
ImportedText import_text_file(const std::filesystem::path& path, std::string_view name,
                              int reading = 0);

}  // namespace lv::editor
