// Word-processor documents read as a title and paragraphs, and the documents
// refused with what the teacher can do about them.
#include "editor/document_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/text_import.h"
#include "platform/cp850.h"

namespace lv::editor {
namespace {

namespace fs = std::filesystem;

// Rooted at LV_SOURCE_DIR instead of the working directory, so the tests do not depend on where
// they are started.
fs::path document_path(const char* name) {
  return fs::path(LV_SOURCE_DIR) / "tests/fixtures/documents" / name;
}

// Opened in binary mode, because a text-mode translation of line ends would corrupt a zip archive.
// A file that does not open gives an empty string and no error here; the caller's expectations
// then fail.
std::string document(const char* name) {
  std::ifstream in(document_path(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Imported text is in CP850 while the expectations are written in UTF-8. Converting the result
// keeps the tables, and the messages of a failed test, readable.
std::vector<std::string> in_utf8(const std::vector<std::string>& cp850_lines) {
  std::vector<std::string> out;
  for (const std::string& s : cp850_lines) out.push_back(cp850::to_utf8(s));
  return out;
}

// One document made by a word processor in both formats: a footnote, a table,
// a text frame, a picture, a tracked deletion and insertion, a tab, a line
// break, a run of blanks, an empty and a blank paragraph.
TEST(DocumentReader, BothFormatsGiveTheSameTextAndSayWhatWasLeftOut) {
  // The reader leaves the characters alone: the curly apostrophe and the one-character ellipsis
  // are still there, though CP850 has neither. The import replaces them, as the next test shows.
  // The title is simply the first paragraph, and the two blanks after "hérisson" are part of the
  // expected text.
  const std::vector<std::string> expected = {
      "Le hérisson gourmand",
      "Dans le verger, un hérisson  cherche une pomme bien mûre.",
      "Il la trouve sous l’arbre, la pique et repart.",
      "Le soir, il ne mange sa pomme qu’à moitié.",
      "« Quel délice ! » dit-il… avant de s’endormir.",
  };
  // The same list serves both formats, so a rule changed in one reader and not in the other shows
  // up as a difference. The four flags record what was met and left out.
  for (const char* name : {"herisson.odt", "herisson.docx"}) {
    const DocumentText d = read_document(document(name));
    EXPECT_EQ(d.problem, "") << name;
    EXPECT_EQ(d.paragraphs, expected) << name;
    EXPECT_TRUE(d.notes) << name;
    EXPECT_TRUE(d.frames) << name;
    EXPECT_TRUE(d.tables) << name;
    EXPECT_TRUE(d.images) << name;
  }
  EXPECT_EQ(read_document(document("herisson.odt")).kind, "document ODT");
  EXPECT_EQ(read_document(document("herisson.docx")).kind, "document Word");
}

// Imported, the document gets the mappings and the limits of a plain file.
TEST(DocumentReader, ADocumentIsImportedAsAPlainFileWouldBe) {
  // Here the text has gone through the import: ’ has become ' and … has become three dots. The
  // flags for notes, frames, tables and pictures have become one sentence in dropped, which is
  // empty when nothing was left out.
  const struct {
    const char* name;
    const char* reading;
    std::vector<std::string> lines;  // UTF-8, title first
    const char* dropped;
  } cases[] = {
      {"herisson.odt",
       "document ODT",
       {"Le hérisson gourmand", "Dans le verger, un hérisson  cherche une pomme bien mûre.",
        "Il la trouve sous l'arbre, la pique et repart.",
        "Le soir, il ne mange sa pomme qu'à moitié.",
        "« Quel délice ! » dit-il... avant de s'endormir."},
       "Laissés de côté : les notes, les cadres, les tableaux et les images."},
      {"cabane.docx",
       "document Word",
       {"La cabane du jardin",
        "Au fond du jardin, Tom et Zoé construisent une cabane avec trois planches et une "
        "vieille porte.",
        "Le chat les regarde, puis il entre le premier : c'est déjà sa maison."},
       ""},
      {"cabane.odt",
       "document ODT",
       {"La cabane du jardin",
        "Au fond du jardin, Tom et Zoé construisent une cabane avec trois planches et une "
        "vieille porte.",
        "Le chat les regarde, puis il entre le premier : c'est déjà sa maison."},
       ""},
      // Made by hand: words split across runs, a hyperlink, a content control,
      // a field's code and its result, a moved-away run, no-break hyphen and
      // space, an optional hyphen.
      {"split_runs.docx",
       "document Word",
       {"Le renard rusé",
        "Un renard guette le corbeau perché sur une branche, c'est peut-être son dîner.",
        "« Que vous êtes bien vêtu ! »", "Le corbeau chante trois fois : le fromage tombe."},
       ""},
  };
  for (const auto& c : cases) {
    const ImportedText got = import_text_file(document_path(c.name), c.name);
    EXPECT_EQ(got.problem, "") << c.name << ": " << cp850::to_utf8(got.problem);
    EXPECT_EQ(got.reading_name, c.reading) << c.name;
    EXPECT_FALSE(got.other_reading) << c.name;
    // The title goes in front of the paragraphs, so that one comparison covers the whole text in
    // the order of the table.
    std::vector<std::string> lines = {cp850::to_utf8(got.text.title)};
    for (const std::string& p : in_utf8(got.text.paragraphs)) lines.push_back(p);
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(cp850::to_utf8(got.dropped), c.dropped) << c.name;
  }
}

TEST(DocumentReader, DocumentsThatCannotBeReadAreRefusedWithAWayOut) {
  const struct {
    const char* name;
    const char* problem;  // UTF-8, the start of the message
  } cases[] = {
      {"cut.odt", "Ce document est endommagé : il ne peut pas être lu."},
      {"no_content.odt", "Ce document n'a pas de texte (content.xml manque)"},
      {"no_document.docx", "Ce document n'a pas de texte (word/document.xml manque)"},
      {"bomb.odt", "Ce document est trop grand : plus de 8 Mo une fois décompressé."},
      {"encrypted.odt",
       "Ce document est protégé par un mot de passe.\nEnregistrez-le sans mot de passe en .odt, "
       ".docx ou .txt"},
      {"cabane.doc",
       "Ce document Word ancien (.doc) ne peut pas être lu.\nEnregistrez-le en .odt, .docx ou "
       ".txt"},
      {"cabane.rtf", "Ce document RTF ne peut pas être lu.\nEnregistrez-le en .odt, .docx ou .txt"},
  };
  for (const auto& c : cases) {
    const ImportedText got = import_text_file(document_path(c.name), c.name);
    // A refused document must not leave a partly read title behind.
    EXPECT_TRUE(got.text.title.empty()) << c.name;
    // The table holds only the start of each message, converted to CP850 because problem is in
    // that code.
    EXPECT_TRUE(got.problem.starts_with(cp850::from_utf8(c.problem)))
        << c.name << ": " << cp850::to_utf8(got.problem);
    // Splits the message at its line breaks and allows two rows of 80 columns. The length in bytes
    // is the width on screen because CP850 uses one byte per character; in UTF-8 the accents would
    // count double. For "ab\ncd" the rows end at 2 and 5, then at becomes 6, past the size of 5,
    // and the loop stops.
    for (std::size_t row = 0, at = 0; at <= got.problem.size(); ++row) {
      // The last row has no line break after it; find then gives npos, and min turns that into the
      // end of the message.
      const std::size_t end = std::min(got.problem.find('\n', at), got.problem.size());
      EXPECT_LE(end - at, 80u) << c.name << " row " << row;
      EXPECT_LT(row, 2u) << c.name;
      at = end + 1;
    }
  }
  // A Word document under a password is a compound file holding its
  // encrypted package.
  std::string locked = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(100, '\0');
  // Names inside a compound file are stored as UTF-16 little-endian, so each letter is followed by
  // a zero byte. The braces matter: they make a string of these two characters, whereas
  // parentheses would take the letter as a count of zeros.
  for (char c : std::string("EncryptedPackage")) locked += std::string{c, '\0'};
  EXPECT_TRUE(text_from_file_bytes(locked).problem.starts_with(
      "Ce document est protégé par un mot de passe."_cp));
}

// A zip archive of stored (unpacked) entries, as small bodies are tried here.
std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  // The CRC-32 that zip uses, worked out bit by bit without a table, which is fast enough for
  // these small bodies. Its usual check value holds: "123456789" gives 0xCBF43926.
  const auto crc32 = [](std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned char, since a signed byte from 0x80 up, as in any UTF-8 accent, would be
    // sign-extended and spoil the upper bits of the sum.
    for (unsigned char b : data) {
      crc ^= b;
      // When the low bit is 1, 0 - 1 wraps round to all ones and the polynomial is applied; when
      // it is 0 the mask is zero and only the shift remains.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  // Appends the lowest byte first, as zip demands on every machine: 0x04034b50 in four bytes gives
  // 50 4B 03 04, the "PK" signature.
  const auto le = [](std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Two buffers grow side by side: zip takes each local header with its data, directory takes the
  // matching central entry. The directory can only be appended once all entries are written.
  std::string zip, directory;
  for (const auto& [name, data] : entries) {
    // Taken before anything of this entry is written, because the central entry must point at the
    // local header. The first is at 0; after an entry "photo.jpg" of one byte the next would be at
    // 30 + 9 + 1 = 40.
    const std::uint32_t offset = static_cast<std::uint32_t>(zip.size());
    const std::uint32_t crc = crc32(data), size = static_cast<std::uint32_t>(data.size());
    const auto name_size = static_cast<std::uint32_t>(name.size());
    // The comma operator works from left to right, so the fields land in the order written, 30
    // bytes in all. Method 0 means stored, which is why the packed and the unpacked size are the
    // same number.
    le(zip, 0x04034b50, 4), le(zip, 20, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 4);
    le(zip, crc, 4), le(zip, size, 4), le(zip, size, 4), le(zip, name_size, 2), le(zip, 0, 2);
    zip += name + data;
    // The central entry repeats the CRC, the sizes and the name length of the local header and
    // adds the offset. The two must agree, so change them together.
    le(directory, 0x02014b50, 4), le(directory, 20, 2), le(directory, 20, 2);
    le(directory, 0, 2), le(directory, 0, 2), le(directory, 0, 4), le(directory, crc, 4);
    le(directory, size, 4), le(directory, size, 4), le(directory, name_size, 2);
    le(directory, 0, 2), le(directory, 0, 2), le(directory, 0, 2), le(directory, 0, 2);
    le(directory, 0, 4), le(directory, offset, 4);
    directory += name;
  }
  const auto count = static_cast<std::uint32_t>(entries.size());
  // The directory starts where the entries end; this has to be read before the directory is
  // appended on the next line.
  const auto at = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  // The closing record, from which a reader finds the directory. The count appears twice, for this
  // disk and for the whole archive, and the final zero says that no comment follows.
  le(zip, 0x06054b50, 4), le(zip, 0, 2), le(zip, 0, 2), le(zip, count, 2), le(zip, count, 2);
  le(zip, static_cast<std::uint32_t>(directory.size()), 4), le(zip, at, 4), le(zip, 0, 2);
  return zip;
}

// Wraps a body in the least that passes for an ODT file. The namespace values are mere
// placeholders, so these bodies rely on elements being recognised by their prefixes, such as text:
// and draw:.
std::string odt_of(const std::string& body) {
  return stored_zip(
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"content.xml",
        "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\" xmlns:draw=\"d\" "
        "xmlns:table=\"tb\"><office:body><office:text>" +
            body + "</office:text></office:body></office:document-content>"}});
}

// Only word/document.xml is present, without the content types and relations that a word processor
// adds, so the reader has to manage without them.
std::string docx_of(const std::string& body) {
  return stored_zip({{"word/document.xml", "<w:document xmlns:w=\"w\" xmlns:m=\"m\"><w:body>" +
                                               body + "</w:body></w:document>"}});
}

// Repeats one pair of tags, so the closing tags need no reversing: depth 2 around "x" gives open
// open x close close. A depth of 0 gives the inside alone.
std::string nested(const std::string& open, const std::string& close, int depth,
                   const std::string& inside) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inside;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// The rules of both formats on small bodies written here.
TEST(DocumentReader, ParagraphRulesOnSmallBodies) {
  // A title paragraph to put in front of a body, because the first paragraph is taken as the title
  // and is not among those compared. Rows without it test a document that has no text or does not
  // parse.
  const std::string t = "<text:p>Titre</text:p>";
  const std::string w = "<w:p><w:r><w:t>Titre</w:t></w:r></w:p>";
  // Some rows set a rule that is easy to miss. A text:s with a count of 0 still gives one blank,
  // and a formula is reported among the images. Six paragraphs come back complete although a
  // problem is reported. The column of a character that CP850 lacks counts characters and not
  // bytes: "Un bonhomme" is 11 long, so the snowman is at 12.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> paragraphs;  // UTF-8, after the title
    const char* dropped;
    const char* problem;  // UTF-8, the start of the message
  } cases[] = {
      {"ODF white space is one blank", odt_of(t + "<text:p>  a \n\t b </text:p>"), {"a b"}, "", ""},
      {"text:s keeps its blanks, one by default",
       odt_of(t + "<text:p>a<text:s text:c=\"3\"/>b<text:s/>c<text:s text:c=\"0\"/>d</text:p>"),
       {"a   b c d"},
       "",
       ""},
      {"lists and sections hold paragraphs",
       odt_of(t + "<text:list><text:list-item><text:p>Un.</text:p></text:list-item></text:list>"
                  "<text:section><text:h>Deux.</text:h></text:section>"),
       {"Un.", "Deux."},
       "",
       ""},
      {"spans and links are read through",
       odt_of(t + "<text:p>le <text:span>re<text:a>n</text:a>ard</text:span></text:p>"),
       {"le renard"},
       "",
       ""},
      {"a comment is left out",
       odt_of(t +
              "<text:p>Oui<office:annotation><text:p>non</text:p></office:annotation>.</text:p>"),
       {"Oui."},
       "Laissés de côté : les notes.",
       ""},
      {"a shape is an image",
       odt_of(t + "<text:p>Vu<draw:rect/>.</text:p>"),
       {"Vu."},
       "Laissés de côté : les images.",
       ""},
      {"six paragraphs are all kept, with the limit said",
       odt_of(t + "<text:p>1</text:p><text:p>2</text:p><text:p>3</text:p><text:p>4</text:p>"
                  "<text:p>5</text:p><text:p>6</text:p>"),
       {"1", "2", "3", "4", "5", "6"},
       "",
       "Le texte a 6 paragraphes : un texte en a 5 au plus."},
      {"a title alone", odt_of(t), {}, "", "Le texte n'a pas de paragraphe."},
      {"nothing but blanks", odt_of("<text:p> </text:p>"), {}, "", "Le document est vide."},
      {"a character CP850 lacks, by its word",
       odt_of(t + "<text:p>Un bonhomme\xE2\x98\x83 fond.</text:p>"),
       {},
       "",
       "Paragraphe 1, colonne 12 : le caractère U+2603 n'existe pas dans le code 850.\n"
       "Dans « bonhomme<U+2603> » : corrigez le document."},
      {"nesting past all reason",
       odt_of(t + "<text:p>" + nested("<text:span>", "</text:span>", 300, "x") + "</text:p>"),
       {},
       "",
       "Ce document est endommagé"},
      {"not XML", odt_of("<text:p>a</text:q>"), {}, "", "Ce document est endommagé"},
      {"a spreadsheet",
       stored_zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                   {"content.xml", "<a/>"}}),
       {},
       "",
       "Ce document n'est pas un texte"},
      {"an archive of something else",
       stored_zip({{"photo.jpg", "x"}}),
       {},
       "",
       "Ce fichier compressé ne contient ni document .odt ni document .docx."},
      {"Word breaks and tabs are blanks",
       docx_of(w + "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/>"
                   "<w:t>d</w:t></w:r></w:p>"),
       {"a b c d"},
       "",
       ""},
      {"Word tracked changes: deleted out, inserted in",
       docx_of(w + "<w:p><w:r><w:t xml:space=\"preserve\">Il </w:t></w:r><w:del><w:r>"
                   "<w:delText>ne </w:delText></w:r></w:del><w:ins><w:r><w:t>part</w:t></w:r>"
                   "</w:ins></w:p>"),
       {"Il part"},
       "",
       ""},
      {"a Word table is left out, its text too",
       docx_of(w + "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>case</w:t></w:r></w:p></w:tc></w:tr>"
                   "</w:tbl><w:p><w:r><w:t>Fin.</w:t></w:r></w:p>"),
       {"Fin."},
       "Laissés de côté : les tableaux.",
       ""},
      {"a formula is left out",
       docx_of(w + "<w:p><w:r><w:t>x</w:t></w:r><m:oMath><w:r><w:t>y</w:t></w:r></m:oMath>"
                   "</w:p>"),
       {"x"},
       "Laissés de côté : les images.",
       ""},
      {"Word nesting past all reason",
       docx_of(w + "<w:p>" + nested("<w:hyperlink>", "</w:hyperlink>", 300, "") + "</w:p>"),
       {},
       "",
       "Ce document est endommagé"},
  };
  for (const auto& c : cases) {
    const ImportedText got = text_from_file_bytes(c.bytes);
    // Every string starts with an empty one, so the first half alone would accept any message
    // where none is expected. The second half requires that both are empty or neither is.
    EXPECT_TRUE(got.problem.starts_with(cp850::from_utf8(c.problem)) &&
                got.problem.empty() == std::string_view(c.problem).empty())
        << c.name << ": " << cp850::to_utf8(got.problem);
    // Compared for refused documents too: apart from the one with six paragraphs, they must hand
    // over no text.
    EXPECT_EQ(in_utf8(got.text.paragraphs), c.paragraphs) << c.name;
    EXPECT_EQ(cp850::to_utf8(got.dropped), c.dropped) << c.name;
  }
}

}  // namespace
}  // namespace lv::editor
