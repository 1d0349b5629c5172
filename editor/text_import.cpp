#include "editor/text_import.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "common/text_encoding.h"
#include "editor/text_rules.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kImportLimit = 64 * 1024;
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
std::string lacking_problem(const DecodedText& d, const std::string& reading_name) {
  const std::string place =
      "Ligne " + std::to_string(d.line) + ", colonne " + std::to_string(d.column) + " : ";
  const std::string what =
      d.code_point == 0xFFFD
          ? "des octets qui ne sont pas de l'"_cp + reading_name + "."
          : "le caractère "_cp + code_point_name(d.code_point) + " n'existe pas dans le code 850.";
  return place + what + "\nIl est dans « "_cp + d.word + " » : corrigez le fichier."_cp;
}

// The lines of the text, without their ends; tabs and no-break spaces become blanks.
std::vector<std::string> lines_of(const std::string& text) {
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

}  // namespace

ImportedText text_from_file_bytes(std::string_view bytes, int reading) {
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
    bytes = files::read_file(path, kImportLimit);
  } catch (const RunError& e) {
    if (e.code == err::kInputPastEnd)
      return refused("Fichier trop grand (plus de 64 Ko) : " + shown);
    return refused("Fichier illisible : " + shown);
  }
  return text_from_file_bytes(bytes, reading);
}

}  // namespace lv
