#include "editor/text_import.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "common/text_encoding.h"
#include "editor/document_reader.h"
#include "editor/text_rules.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv::editor {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kImportLimit = 64 * 1024;
// A document's file may hold pictures besides its text.
constexpr std::size_t kDocumentFileLimit = 16u << 20;
constexpr char kNoBreakSpace = static_cast<char>(255);  // CP850; the erased-text marker

ImportedText refused(std::string problem) {
  ImportedText out;
  out.problem = std::move(problem);
  return out;
}

// "U+20AC": the character itself cannot be shown in CP850.
std::string code_point_name(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// Where the decoding stopped, on two rows: the place and the character, then
// the word that holds it, so that the teacher can find it in the file.
std::string lacking_problem(const std::string& place, const DecodedText& d,
                            const std::string& reading_name, const std::string& what_to_fix) {
  const std::string what =
      d.code_point == 0xFFFD
          ? "des octets qui ne sont pas de l'"_cp + reading_name + "."
          : "le caractère "_cp + code_point_name(d.code_point) + " n'existe pas dans le code 850.";
  return place + " : " + what + "\nDans « "_cp + d.word + " » : corrigez "_cp + what_to_fix + ".";
}

std::string lacking_problem(const DecodedText& d, const std::string& reading_name) {
  return lacking_problem(
      "Ligne " + std::to_string(d.line) + ", colonne " + std::to_string(d.column), d, reading_name,
      "le fichier");
}

// The way out for a document the suite cannot read, on the second row.
std::string save_as_advice() {
  return "\nEnregistrez-le en .odt, .docx ou .txt (« Enregistrer sous »), puis importez-le."_cp;
}

// A compound file is an old Word document, or a Word document under a password
// (its encrypted package is named inside, in UTF-16).
std::string compound_file_problem(std::string_view bytes) {
  using namespace std::string_view_literals;
  constexpr std::string_view kEncryptedPackage =
      "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0"sv;
  if (bytes.find(kEncryptedPackage) != std::string_view::npos)
    return "Ce document est protégé par un mot de passe.\n"
           "Enregistrez-le sans mot de passe en .odt, .docx ou .txt, puis importez-le."_cp;
  return "Ce document Word ancien (.doc) ne peut pas être lu."_cp + save_as_advice();
}

bool is_compound_file(std::string_view bytes) {
  return bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// What a document lost, as the editor shows it.
std::string dropped_words(const DocumentText& d) {
  std::vector<std::string> lost;
  if (d.notes) lost.push_back("les notes");
  if (d.frames) lost.push_back("les cadres");
  if (d.tables) lost.push_back("les tableaux");
  if (d.images) lost.push_back("les images");
  if (lost.empty()) return {};
  std::string words = "Laissés de côté : "_cp;
  for (std::size_t i = 0; i < lost.size(); ++i)
    words += (i == 0 ? "" : i + 1 == lost.size() ? " et " : ", ") + lost[i];
  return words + ".";
}

// The lines of the text, without their ends; tabs and no-break spaces become blanks.
std::vector<std::string> lines_of(const std::string& text) {
  // Starts with one line so that back() is valid from the first character. "a\r\nb" gives "a" and
  // "b"; a '\r' elsewhere in a line stays and is reported by control_problem().
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += (c == '\t' || c == kNoBreakSpace) ? ' ' : c;
    }
  }
  if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
  return lines;
}

bool blank(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

// A control character left in a line: the file is not a plain text.
std::string control_problem(const std::vector<std::string>& lines) {
  for (std::size_t l = 0; l < lines.size(); ++l)
    for (std::size_t c = 0; c < lines[l].size(); ++c) {
      // Without the unsigned cast, accented CP850 bytes could be negative where char is signed,
      // and would pass for control characters.
      const auto b = static_cast<unsigned char>(lines[l][c]);
      if (b < 32 || b == 127)
        return "Ce fichier n'est pas un texte : caractère de contrôle ligne "_cp +
               std::to_string(l + 1) + ", colonne " + std::to_string(c + 1) + ".";
    }
  return {};
}

// The text of decoded lines: the first non-blank line is the title, then the
// paragraphs, all of them (the limits are told in `problem`).
ImportedText text_from_decoded(const DecodedText& decoded, const std::string& reading_name) {
  ImportedText out;
  out.reading_name = reading_name;
  if (!decoded.ok()) {
    out.problem = lacking_problem(decoded, reading_name);
    return out;
  }
  std::vector<std::string> lines = lines_of(decoded.cp850);
  if (std::string p = control_problem(lines); !p.empty()) {
    out.problem = std::move(p);
    return out;
  }
  std::size_t at = 0;
  while (at < lines.size() && blank(lines[at])) ++at;
  if (at == lines.size()) {
    out.problem = "Le fichier est vide.";
    return out;
  }
  out.text.title = lines[at++];
  // Paragraphs separated by empty lines when the body has any between two of
  // its lines; otherwise one paragraph per line.
  std::size_t last = lines.size();
  while (last > at && blank(lines[last - 1])) --last;
  while (at < last && blank(lines[at])) ++at;
  bool blocks = false;
  for (std::size_t i = at; i < last; ++i) blocks = blocks || blank(lines[i]);
  std::string paragraph;
  for (std::size_t i = at; i < last; ++i) {
    if (!blocks) {
      out.text.paragraphs.push_back(lines[i]);
    } else if (blank(lines[i])) {
      if (!paragraph.empty()) out.text.paragraphs.push_back(paragraph);
      paragraph.clear();
    } else {
      paragraph += (paragraph.empty() ? "" : " ") + lines[i];
    }
  }
  if (!paragraph.empty()) out.text.paragraphs.push_back(paragraph);
  out.text = trimmed_text(out.text);
  out.problem = limit_problem(out.text);
  return out;
}

// A document's paragraphs with the mappings and limits of a plain file: the
// first is the title.
ImportedText text_from_document(const DocumentText& doc) {
  ImportedText out;
  out.reading_name = doc.kind;
  if (!doc.problem.empty()) {
    out.problem = doc.problem;
    return out;
  }
  if (doc.paragraphs.empty()) {
    out.problem = "Le document est vide.";
    return out;
  }
  out.dropped = dropped_words(doc);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    const DecodedText d = decode_as(doc.paragraphs[i], Encoding::utf8);
    if (!d.ok()) {
      const std::string place = i == 0 ? std::string("Titre") : "Paragraphe " + std::to_string(i);
      out.problem = lacking_problem(place + ", colonne " + std::to_string(d.column), d, "UTF-8",
                                    "le document");
      return out;
    }
    lines.push_back(d.cp850);
  }
  out.text.title = lines.front();
  out.text.paragraphs.assign(lines.begin() + 1, lines.end());
  out.text = trimmed_text(out.text);
  out.problem = limit_problem(out.text);
  return out;
}

}  // namespace

ImportedText text_from_file_bytes(std::string_view bytes, int reading) {
  if (looks_like_zip(bytes)) return text_from_document(read_document(bytes));
  if (is_compound_file(bytes)) return refused(compound_file_problem(bytes));
  if (bytes.starts_with("{\\rtf"))
    return refused("Ce document RTF ne peut pas être lu."_cp + save_as_advice());
  if (bytes.size() > kImportLimit) return refused("Fichier trop grand (plus de 64 Ko).");
  if (bytes.find('\0') != std::string_view::npos && !bytes.starts_with("\xFF\xFE") &&
      !bytes.starts_with("\xFE\xFF"))
    return refused("Ce fichier n'est pas un texte (il contient des octets nuls).");
  const std::vector<TextReading> readings = text_readings(bytes);
  const std::size_t chosen = std::min(std::size_t(std::max(reading, 0)), readings.size() - 1);
  ImportedText out =
      text_from_decoded(readings[chosen].decoded, encoding_label(readings[chosen].encoding));
  out.other_reading = chosen + 1 < readings.size();
  return out;
}

ImportedText import_text_file(const fs::path& path, std::string_view name, int reading) {
  const std::string shown(name);
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return refused("Fichier introuvable : " + shown);
  if (fs::is_directory(st)) return refused(shown + " est un répertoire, pas un fichier."_cp);
  if (!fs::is_regular_file(st)) return refused(shown + " n'est pas un fichier ordinaire.");
  std::string bytes;
  try {
    bytes = files::read_file(path, kDocumentFileLimit);
  } catch (const RunError& e) {
    if (e.code == err::kInputPastEnd)
      return refused("Fichier trop grand (plus de 16 Mo) : " + shown);
    return refused("Fichier illisible : " + shown);
  }
  if (!looks_like_zip(bytes) && bytes.size() > kImportLimit)
    return refused("Fichier trop grand (plus de 64 Ko) : " + shown);
  return text_from_file_bytes(bytes, reading);
}

}  // namespace lv::editor
