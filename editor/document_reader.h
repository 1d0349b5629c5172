// Word-processor documents (.odt, .docx) read as plain paragraphs: a pure
// function over the document's bytes, with caps on what the archive may unpack.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lv::editor {

// What a document's body holds as text, and what of it was left out.
struct DocumentText {
  std::string kind;                     // "document ODT" or "document Word"
  std::vector<std::string> paragraphs;  // UTF-8, the non-blank ones in order
  bool notes = false;                   // footnotes, endnotes and comments
  bool frames = false;                  // text boxes
  bool tables = false;
  bool images = false;  // pictures, drawings, formulas
  std::string problem;  // CP850, why the document cannot be read; empty when read
};

// No part of an archive unpacks to more than this: a larger one is refused.
inline constexpr std::size_t kDocumentPartMax = 8u << 20;

// The bytes start like a zip archive (an .odt or .docx is one).
bool looks_like_zip(std::string_view bytes);
// The document's paragraphs: line breaks and tabs as blanks, ODF's runs of
// blanks as written, text deleted under tracked changes left out, and notes,
// frames, tables and images left out and flagged. A damaged, encrypted or
// unknown archive, or a part past kDocumentPartMax, gives `problem`.
DocumentText read_document(std::string_view bytes);

}  // namespace lv::editor
