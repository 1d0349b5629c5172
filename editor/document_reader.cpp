/*
 * Opens the bytes as a zip archive, picks the ODT or the Word reader from the names of its
 * entries, unpacks the main XML part and walks its body. The body walkers go through block
 * elements and start a string for each paragraph; the inline walkers fill that string by
 * reference. A single DocumentText goes down through all the steps and gathers paragraphs, flags
 * of what was left out, and the problem if there is one. Encryption is tested before the text is
 * parsed, because encrypted content would otherwise look like damaged XML. Once a problem is set,
 * the paragraphs already gathered are dropped at the end.
 */
#include "editor/document_reader.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "platform/cp850.h"

namespace lv::editor {
namespace {

// Nesting deeper than this is no real document: it is refused rather than
// walked (the walk is recursive).
constexpr int kDepthMax = 200;
// Blanks that one ODF <text:s text:c="..."/> may stand for.
constexpr long kBlankRunMax = 1000;

// zip_discard closes the archive without writing anything back. unique_ptr does not call it on a
// null archive, so a failed open needs no special case.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// A file opened in an archive must be closed before that archive; read_part keeps it as a local
// while the archive belongs to its caller.
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string damaged() {
  return "Ce document est endommagé : il ne peut pas être lu."_cp;
}

// The 8 Mo in the text is kDocumentPartMax (8 << 20 bytes) written by hand: change both together.
std::string too_large() {
  return "Ce document est trop grand : plus de 8 Mo une fois décompressé."_cp;
}

std::string encrypted() {
  return "Ce document est protégé par un mot de passe.\n"
         "Enregistrez-le sans mot de passe en .odt, .docx ou .txt, puis importez-le."_cp;
}

// The 0 passed to zip_source_buffer_create leaves the buffer with the caller, neither copied nor
// freed, so `bytes` must outlive the returned archive. A failure gives an empty Archive.
Archive open_archive(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return nullptr;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  // zip_open_from_source takes over the source only when it succeeds; after a failure it is still
  // ours to free.
  if (!archive) zip_source_free(source);
  zip_error_fini(&error);
  return Archive(archive);
}

bool has_entry(zip_t* archive, const char* name) {
  return zip_name_locate(archive, name, 0) >= 0;
}

// One part of the archive unpacked, or the problem that stops it.
struct Part {
  std::string bytes;
  std::string problem;
};

// Exactly one outcome counts: when `problem` is set, `bytes` is empty. A missing entry is reported
// as damage, so callers for whom a part is optional ask has_entry first.
Part read_part(zip_t* archive, const std::string& name) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive, name.c_str(), 0, &st) != 0) return {{}, damaged()};
  // A field of zip_stat_t means something only when its bit in `valid` is set.
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    return {{}, encrypted()};
  // An early refusal that saves unpacking; the loop below applies the same limit again.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kDocumentPartMax) return {{}, too_large()};
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive, name.c_str(), 0));
  if (!file) return {{}, damaged()};
  // The size in the archive may lie: the cap holds on what really comes out.
  Part part;
  char chunk[64 * 1024];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
    if (got < 0) return {{}, damaged()};
    if (got == 0) break;
    // Tested before appending, so the string never passes the cap: a part of exactly 8388608 bytes
    // is read, one byte more is refused.
    if (part.bytes.size() + std::size_t(got) > kDocumentPartMax) return {{}, too_large()};
    part.bytes.append(chunk, std::size_t(got));
  }
  return part;
}

// pugixml keeps the prefix in the name, so "text:p" gives "p" and "w:tbl" gives "tbl". The view
// points into the parsed document and is valid only while that document lives.
std::string_view local_name(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view prefix_of(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

// Looks through all the descendants, not only the children; the node itself is not tested.
bool holds_element(const pugi::xml_node& node, std::string_view local) {
  return node.find_node([&](const pugi::xml_node& n) { return local_name(n) == local; });
}

// A drawing, a frame or a picture: a frame when it carries text, else an image.
void flag_graphic(const pugi::xml_node& node, DocumentText& out) {
  if (holds_element(node, "text-box") || holds_element(node, "txbxContent"))
    out.frames = true;
  else
    out.images = true;
}

// Appends text, with control characters (only a damaged document has them) as blanks.
void append_text(std::string& paragraph, std::string_view text) {
  // The cast matters: where char is signed, the bytes of an accented UTF-8 letter are negative and
  // would pass for control characters.
  for (char c : text) paragraph += static_cast<unsigned char>(c) < 32 ? ' ' : c;
}

// Testing the space alone is enough, since append_text has already turned tabs and line ends into
// spaces. An empty string counts as blank too.
bool blank_only(const std::string& s) {
  return s.find_first_not_of(' ') == std::string::npos;
}

// The walk of one body, with what stops it (too deep).
struct Walk {
  DocumentText& out;
  // Set by any level of the walk and never reset; read_body turns it into a problem.
  bool too_deep = false;
};

// ODF: white space in the XML counts as one blank; <text:s/> keeps its blanks.
void odf_text(const pugi::xml_node& node, std::string& paragraph, bool& spaced) {
  for (char c : std::string_view(node.value())) {
    const bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    // `spaced` outlives the node, so a run of white space split between elements still gives one
    // blank: "a " followed by a span holding " b" comes out as "a b".
    if (white && spaced) continue;
    spaced = white;
    append_text(paragraph, white ? std::string_view(" ") : std::string_view(&c, 1));
  }
}

// Text is taken in document order, going down into any element not named here, such as spans and
// links. `depth` goes on from odf_body's count, so nested lists and nested spans share one limit.
void odf_inline(Walk& w, const pugi::xml_node& node, int depth, std::string& paragraph,
                bool& spaced) {
  if (depth > kDepthMax) {
    w.too_deep = true;
    return;
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      odf_text(child, paragraph, spaced);
      continue;
    }
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = local_name(child);
    if (name == "s") {
      const long count = child.attribute("text:c").as_int(1);
      // c="3" gives three blanks and a missing count gives one; zero or less is raised to 1, and a
      // huge count is cut to kBlankRunMax so that a tiny element cannot fill the memory.
      paragraph.append(std::size_t(std::clamp(count, 1L, kBlankRunMax)), ' ');
      // These blanks are explicit, so white space that follows them in the XML still adds its own
      // blank.
      spaced = false;
    } else if (name == "tab" || name == "line-break") {
      paragraph += ' ';
      spaced = false;
    } else if (name == "note" || name == "annotation") {
      // Not entered: the note's own paragraphs would otherwise run into the middle of this one.
      w.out.notes = true;
    } else if (name == "annotation-end" || name == "tracked-changes") {
      continue;
    } else if (prefix_of(child) == "draw") {
      flag_graphic(child, w.out);
    } else {
      odf_inline(w, child, depth + 1, paragraph, spaced);
    }
  }
}

// Walks the blocks. Lists and sections are only containers, so their paragraphs join the same flat
// list in reading order. A table is flagged and not entered; an element not named here adds
// neither text nor flag.
void odf_body(Walk& w, const pugi::xml_node& node, int depth) {
  if (depth > kDepthMax) {
    w.too_deep = true;
    return;
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = local_name(child);
    if (name == "p" || name == "h") {
      std::string paragraph;
      bool spaced = true;  // white space at the start of a paragraph is dropped
      odf_inline(w, child, depth + 1, paragraph, spaced);
      if (!blank_only(paragraph)) w.out.paragraphs.push_back(paragraph);
    } else if (name == "section" || name == "list" || name == "list-item" ||
               name == "list-header") {
      odf_body(w, child, depth + 1);
    } else if (name == "table") {
      w.out.tables = true;
    } else if (prefix_of(child) == "draw") {
      flag_graphic(child, w.out);
    }
  }
}

// Looks at the direct children of a run only. Deleted text sits in delText, which is not among the
// names here and so adds nothing.
void docx_run(Walk& w, const pugi::xml_node& run, std::string& paragraph) {
  for (const pugi::xml_node& child : run.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = local_name(child);
    if (name == "t") {
      append_text(paragraph, child.text().get());
    } else if (name == "tab" || name == "ptab" || name == "br" || name == "cr") {
      paragraph += ' ';
    } else if (name == "noBreakHyphen") {
      paragraph += '-';
    } else if (name == "footnoteReference" || name == "endnoteReference" ||
               name == "commentReference") {
      w.out.notes = true;
    } else if (name == "drawing" || name == "pict" || name == "object" ||
               name == "AlternateContent") {
      flag_graphic(child, w.out);
    }
  }
}

void docx_inline(Walk& w, const pugi::xml_node& node, int depth, std::string& paragraph) {
  if (depth > kDepthMax) {
    w.too_deep = true;
    return;
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = local_name(child);
    if (name == "r") {
      docx_run(w, child, paragraph);
    } else if (name == "del" || name == "moveFrom" || name == "pPr" || name == "rPr") {
      continue;
    } else if (name == "AlternateContent" || name == "drawing" || name == "pict") {
      flag_graphic(child, w.out);
    } else if (name == "oMath" || name == "oMathPara") {
      w.out.images = true;
    } else {
      docx_inline(w, child, depth + 1, paragraph);  // ins, hyperlink, fldSimple, sdt...
    }
  }
}

void docx_body(Walk& w, const pugi::xml_node& node, int depth) {
  if (depth > kDepthMax) {
    w.too_deep = true;
    return;
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = local_name(child);
    if (name == "p") {
      std::string paragraph;
      docx_inline(w, child, depth + 1, paragraph);
      if (!blank_only(paragraph)) w.out.paragraphs.push_back(paragraph);
    } else if (name == "tbl") {
      // Wrappers around whole paragraphs; the walk goes through them as if they were not there.
      w.out.tables = true;
    } else if (name == "sdt" || name == "sdtContent" || name == "customXml" || name == "ins" ||
               name == "moveTo" || name == "smartTag") {
      docx_body(w, child, depth + 1);
    } else if (name == "AlternateContent") {
      flag_graphic(child, w.out);
    }
  }
}

// load_buffer works on its own copy, so the result does not depend on `xml` afterwards.
std::optional<pugi::xml_document> parsed(const std::string& xml) {
  std::optional<pugi::xml_document> doc(std::in_place);
  // parse_ws_pcdata keeps text nodes made only of white space, which pugixml drops by default;
  // without it a blank alone in its own run or span would vanish and join two words.
  const pugi::xml_parse_result r =
      doc->load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  if (!r) return std::nullopt;
  return doc;
}

// The main part of a .docx, as its package relationships name it.
std::string docx_main_part(zip_t* archive) {
  // Any trouble with the relationships ends in this usual name rather than in an error; read_docx
  // then checks that the part exists.
  const std::string fallback = "word/document.xml";
  if (!has_entry(archive, "_rels/.rels")) return fallback;
  const Part rels = read_part(archive, "_rels/.rels");
  if (!rels.problem.empty()) return fallback;
  const auto doc = parsed(rels.bytes);
  if (!doc) return fallback;
  for (const pugi::xml_node& r : doc->document_element().children()) {
    const std::string_view type = r.attribute("Type").value();
    // Only the end is compared, because the start of this type URI differs between the
    // transitional and strict forms of the format.
    if (!type.ends_with("/officeDocument")) continue;
    // Zip entry names have no leading slash: "/word/document.xml" becomes "word/document.xml".
    std::string target = r.attribute("Target").value();
    while (target.starts_with("/")) target.erase(0, 1);
    if (!target.empty()) return target;
  }
  return fallback;
}

void read_body(DocumentText& out, const Part& part, bool odf) {
  if (!part.problem.empty()) {
    out.problem = part.problem;
    return;
  }
  const auto doc = parsed(part.bytes);
  if (!doc) {
    out.problem = damaged();
    return;
  }
  const pugi::xml_node root = doc->document_element();
  Walk w{out};
  if (odf) {
    // ODF nests its blocks one level deeper than Word: root, body, text, against root, body.
    for (const pugi::xml_node& body : root.children())
      if (local_name(body) == "body")
        for (const pugi::xml_node& text : body.children())
          if (local_name(text) == "text") odf_body(w, text, 0);
  } else {
    for (const pugi::xml_node& body : root.children())
      if (local_name(body) == "body") docx_body(w, body, 0);
  }
  // The paragraphs read before the limit are still in `out` here; read_document clears them.
  if (w.too_deep) out.problem = damaged();
}

void read_odt(zip_t* archive, DocumentText& out) {
  out.kind = "document ODT";
  if (has_entry(archive, "mimetype")) {
    const Part mime = read_part(archive, "mimetype");
    if (!mime.problem.empty()) {
      out.problem = mime.problem;
      return;
    }
    // A prefix test, so text templates ("...opendocument.text-template") are accepted as well.
    if (!mime.bytes.starts_with("application/vnd.oasis.opendocument.text")) {
      out.problem = "Ce document n'est pas un texte (un tableur, une présentation ?)."_cp;
      return;
    }
  }
  if (has_entry(archive, "META-INF/manifest.xml")) {
    const Part manifest = read_part(archive, "META-INF/manifest.xml");
    // ODF encrypts the parts themselves and notes it in the manifest, while the zip entries look
    // ordinary, so the test in read_part does not see it. A manifest that cannot be unpacked does
    // not stop the reading.
    if (manifest.problem.empty() && manifest.bytes.find("encryption-data") != std::string::npos) {
      out.problem = encrypted();
      return;
    }
  }
  if (!has_entry(archive, "content.xml")) {
    out.problem = "Ce document n'a pas de texte (content.xml manque) : il est endommagé."_cp;
    return;
  }
  read_body(out, read_part(archive, "content.xml"), true);
}

void read_docx(zip_t* archive, DocumentText& out) {
  out.kind = "document Word";
  const std::string main = docx_main_part(archive);
  if (!has_entry(archive, main.c_str())) {
    // The part's name comes from XML in UTF-8, while `problem` is CP850.
    out.problem = "Ce document n'a pas de texte ("_cp + cp850::from_utf8(main) +
                  " manque) : il est endommagé."_cp;
    return;
  }
  read_body(out, read_part(archive, main), false);
}

}  // namespace

// The second mark is the end record, with which a zip holding no entries begins.
bool looks_like_zip(std::string_view bytes) {
  return bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06");
}

DocumentText read_document(std::string_view bytes) {
  DocumentText out;
  const Archive archive = open_archive(bytes);
  if (!archive) {
    out.problem = damaged();
    return out;
  }
  // One of these names is enough, so a document that has lost its mimetype or its content still
  // reaches the ODT reader and gets the message that fits.
  if (has_entry(archive.get(), "mimetype") || has_entry(archive.get(), "content.xml") ||
      has_entry(archive.get(), "META-INF/manifest.xml")) {
    read_odt(archive.get(), out);
  } else if (has_entry(archive.get(), "[Content_Types].xml") ||
             has_entry(archive.get(), "word/document.xml")) {
    read_docx(archive.get(), out);
  } else {
    out.problem = "Ce fichier compressé ne contient ni document .odt ni document .docx."_cp;
  }
  // The caller never gets half a document; `kind` and the flags stay as they were set.
  if (!out.problem.empty()) out.paragraphs.clear();
  return out;
}

}  // namespace lv::editor
