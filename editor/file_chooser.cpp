/*
 * Lists a folder on a text screen and lets the user pick a file with keys, clicks or a typed path.
 * The free functions turn raw names into screen text, a sorted list and normal paths; FileChooser
 * holds the state and the event loop. Each turn of the loop redraws everything from that state,
 * waits for an event, and hands it to on_key or on_click, where a click on the legend becomes the
 * key it shows. Every change of folder goes through go_to, which replaces the list and resets the
 * highlight together. Names are kept twice: raw bytes to open files with, CP850 to show and sort.
 */
#include "editor/file_chooser.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "common/error_screen.h"
#include "common/toolkit.h"
#include "common/words.h"
#include "platform/cp850.h"
#include "platform/drive.h"
#include "platform/errors.h"

namespace lv::editor {
namespace {

namespace fs = std::filesystem;

constexpr int kFormatRow = 3, kFolderRow = 4;
constexpr int kBoxRow = 5, kBoxCol = 6, kBoxWidth = 66, kBoxHeight = 13;
constexpr int kListTop = 6, kListRows = 11 + 1;  // rows 6 to 17
// An item is drawn with a blank on each side, so it covers columns 8 to 71, just short of the
// marks in column 72.
constexpr int kItemCol = 9, kItemWidth = 62;
constexpr int kMarkCol = 72;
constexpr int kFieldRow = 19, kFieldLabelCol = 3, kFieldCol = 19, kFieldWidth = 60;
constexpr int kHintRow = 20, kNoticeRow = 22, kLegendRow = 23;
constexpr std::size_t kPathMax = 4096;  // bytes of a typed path, in UTF-8
constexpr char kSubstitute = '?';
constexpr char kCutMark = static_cast<char>(175);  // "»": the name goes on
constexpr char kMoreAbove = 24, kMoreBelow = 25;
// Meaningful only with Key::extended set; as plain codes 60 to 62 are the characters "<", "=" and
// ">".
constexpr uint16_t kF2 = 60, kF3 = 61, kF4 = 62;

// The code points of UTF-8 bytes; a byte that starts no valid sequence gives
// nothing (std::nullopt) and is passed over alone.
std::vector<std::optional<char32_t>> code_points(std::string_view s) {
  std::vector<std::optional<char32_t>> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte tell how many bytes follow; -1 marks a byte that cannot
    // start a sequence.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + std::size_t(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
      ok = (c >> 6) == 2;
      // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, "é".
      cp = (cp << 6) | (c & 0x3F);
    }
    // Over-long forms, surrogates and values past Unicode are not UTF-8.
    static constexpr std::array<char32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
    // C0 AF would give 0x2F, a "/" in two bytes; it is below kLeast[1] = 0x80 and is refused.
    if (ok && extra > 0)
      ok = cp >= kLeast[std::size_t(extra)] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!ok) {
      out.emplace_back(std::nullopt);
      // Only one byte is skipped, so a good character right after a broken sequence is still read.
      ++i;
      continue;
    }
    out.emplace_back(cp);
    i += std::size_t(extra) + 1;
  }
  return out;
}

// Leaves every byte outside A to Z alone, so UTF-8 sequences and invalid bytes pass unchanged,
// whatever the locale.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The sort key of a name: its letters without accents, in capitals.
std::string alphabetical_key(const ChooserItem& item) {
  return capitals_of(to_lower(item.shown));
}

}  // namespace

bool importable_file_name(std::string_view name) {
  const std::string lower = lower_ascii(name);
  // The size test refuses a name that is nothing but an extension.
  for (const std::string_view ext : {".txt", ".odt", ".docx"})
    if (lower.size() > ext.size() && lower.ends_with(ext)) return true;
  return false;
}

// Gives one character per code point or bad byte, so the length is also the width on screen. A
// Latin-1 "caf\xE9.txt" becomes "caf?.txt".
std::string shown_file_name(std::string_view name) {
  std::string out;
  for (const std::optional<char32_t>& cp : code_points(name)) {
    if (!cp || *cp < 32 || *cp == 127) {
      out += kSubstitute;
      continue;
    }
    const std::optional<uint8_t> byte = cp850::from_unicode(*cp);
    out += byte ? static_cast<char>(*byte) : kSubstitute;
  }
  return out;
}

std::vector<ChooserItem> chooser_items(const std::vector<FolderEntry>& entries, bool with_parent) {
  std::vector<ChooserItem> folders, files;
  for (const FolderEntry& e : entries) {
    // Also drops "." and "..", should they be among the entries; the parent is added separately
    // below.
    if (e.name.empty() || e.name.front() == '.') continue;
    if (!e.folder && !importable_file_name(e.name)) continue;
    ChooserItem item{e.folder ? ChooserItem::Kind::folder : ChooserItem::Kind::file, e.name,
                     shown_file_name(e.name)};
    (e.folder ? folders : files).push_back(std::move(item));
  }
  const auto by_name = [](const ChooserItem& a, const ChooserItem& b) {
    const std::string ka = alphabetical_key(a), kb = alphabetical_key(b);
    // Names with equal keys, such as two that differ only by an accent, are ordered by their
    // bytes, so the list does not depend on the order the directory gives.
    return ka != kb ? ka < kb : a.name < b.name;
  };
  std::sort(folders.begin(), folders.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  std::vector<ChooserItem> out;
  if (with_parent) out.push_back({ChooserItem::Kind::parent, "..", ".."});
  out.insert(out.end(), folders.begin(), folders.end());
  out.insert(out.end(), files.begin(), files.end());
  return out;
}

// Works on the text alone, without touching the disk: "../a.txt" typed in /home/x/docs gives
// /home/x/a.txt. The result may not exist.
fs::path typed_path(std::string_view typed, const fs::path& folder, const fs::path& home) {
  fs::path p;
  if (typed == "~") {
    p = home;
  } else if (typed.starts_with("~/")) {
    p = home / fs::path(std::string(typed.substr(2)));
  } else {
    // "~" is special only alone or before "/"; "~abc" is an ordinary relative name.
    p = fs::path(std::string(typed));
    if (p.is_relative()) p = folder / p;
  }
  return p.lexically_normal();
}

namespace {

// A folder without the "/" a normal form may leave at its end.
fs::path plain_folder(const fs::path& p) {
  // "/a/b/" has an empty file name and becomes "/a/b". Without this, parent_path() would only
  // remove the slash, and going up would stay in the same folder. The root keeps its slash.
  fs::path n = p.lexically_normal();
  if (n.has_filename() || n == n.root_path()) return n;
  return n.parent_path();
}

// The folders and regular files of a folder, or nothing when it cannot be read.
std::optional<std::vector<FolderEntry>> read_folder(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  std::vector<FolderEntry> out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    // A separate error code, so that one entry that cannot be examined is skipped without giving
    // up the folder.
    std::error_code type_ec;
    const fs::file_status st = it->status(type_ec);  // links followed
    if (type_ec) continue;                           // a link to nothing
    // Pipes, devices and sockets are left out.
    if (fs::is_directory(st) || fs::is_regular_file(st))
      out.push_back({it->path().filename().string(), fs::is_directory(st)});
  }
  return out;
}

// One table serves both drawing and clicks, so that a label and its click zone stay in step.
struct LegendItem {
  const char* text;  // UTF-8
  uint16_t key;      // an extended key, or Escape
  bool extended;
};

// Row 23 after the arrows: each item acts on a click as its key does.
const std::array<LegendItem, 4>& legend_items() {
  static const std::array<LegendItem, 4> items = {{
      {"[F2]=mon dossier", kF2, true},
      {"[F3]=données", kF3, true},
      {"[F4]=lecteur A:", kF4, true},
      {"[Echap]=retour", keys::kEscape, false},
  }};
  return items;
}

// Used by draw_legend and legend_key alike; the arrows and the Enter sign must end before the
// first item's column.
constexpr int kLegendArrowsCol = 2, kLegendFirstItemCol = 12;

// While the list is not empty, `current` is a valid index and lies in the kListRows rows that
// start at `top`; whatever moves `current` with the keys calls keep_in_view afterwards.
struct FileChooser {
  Ui& ui;
  ChooserPlaces places;
  fs::path folder;
  std::vector<ChooserItem> items;
  int current = 0;    // the highlighted item
  int top = 0;        // the first item in view
  std::string typed;  // CP850, what the teacher types in the field
  // Shown until the next event, which run clears it for.
  std::string notice;

  int count() const { return static_cast<int>(items.size()); }

  // Lists `dir`; false (with a notice) when it cannot be read, the folder shown
  // staying as it was. `highlight` names the item to start on.
  bool go_to(const fs::path& dir, const std::string& highlight = {}) {
    const fs::path target = plain_folder(dir);
    // Read before any field is changed, so a failure leaves the folder, the list and the highlight
    // as they were.
    const std::optional<std::vector<FolderEntry>> entries = read_folder(target);
    if (!entries) {
      ui.con.beep();
      std::error_code ec;
      notice = (fs::exists(target, ec) ? "Dossier illisible : " : "Dossier introuvable : ") +
               shown_file_name(target.string());
      return false;
    }
    folder = target;
    // At the root there is no parent to offer.
    items = chooser_items(*entries, folder != folder.root_path());
    // The first folder or file, rather than the parent entry.
    current = count() > 1 && items[0].kind == ChooserItem::Kind::parent ? 1 : 0;
    // The highlight is matched on the raw name, since two different names may look the same in
    // CP850.
    for (int i = 0; i < count(); ++i)
      if (!highlight.empty() && items[std::size_t(i)].name == highlight) current = i;
    top = 0;
    keep_in_view();
    return true;
  }

  void keep_in_view() {
    // Scrolls by the least needed: with 12 rows and top 0, moving to item 12 sets top to 1.
    if (current < top) top = current;
    if (current >= top + kListRows) top = current - kListRows + 1;
  }

  // --- Drawing ---

  void draw() {
    Console& con = ui.con;
    const Palette& p = ui.pal;
    title_frame(ui, "Importer un texte");
    con.color(-1, p.blue);
    centred_message(ui, kFormatRow, p.light_cyan,
                    "1re ligne : le titre, puis un paragraphe par ligne ou entre lignes vides.");
    con.color(p.yellow, p.blue);
    con.locate(kFolderRow, 3);
    con.print("Dossier : ");
    std::string shown = shown_file_name(folder.string());
    // Keeps the end of a long path, which tells more than its start: 3 dots and 63 characters make
    // the 66 allowed.
    if (shown.size() > 66) shown = "..." + shown.substr(shown.size() - 63);
    con.color(p.white, p.blue);
    con.print(shown);
    shadow_box(ui, kBoxRow, kBoxCol, kBoxWidth, kBoxHeight, p.red);
    draw_items();
    con.color(p.yellow, p.blue);
    con.locate(kFieldRow, kFieldLabelCol);
    con.print("Nom ou chemin :");
    draw_field();
    con.color(p.light_cyan, p.blue);
    con.locate(kHintRow, 3);
    con.print("Un nom tapé sans chemin est pris dans le dossier montré ; ~ = votre dossier."_cp);
    con.color(-1, p.black);
    if (!notice.empty()) centred_message(ui, kNoticeRow, p.light_red, notice.substr(0, 80));
    draw_legend();
  }

  std::string item_text(const ChooserItem& item) const {
    std::string s = item.kind == ChooserItem::Kind::parent   ? ".. (dossier parent)"
                    : item.kind == ChooserItem::Kind::folder ? item.shown + "/"
                                                             : item.shown;
    // 61 characters and the cut mark fill the 62 columns; shorter names are padded so that the
    // highlight bar has a constant width.
    if (s.size() > std::size_t(kItemWidth)) s = s.substr(0, kItemWidth - 1) + kCutMark;
    s.resize(kItemWidth, ' ');
    return s;
  }

  void draw_item(int i) {
    Console& con = ui.con;
    const Palette& p = ui.pal;
    if (i == current)
      con.color(ui.colour_flag == 1 ? p.red : p.black, p.grey);
    else
      con.color(p.white, p.red);
    con.locate(kListTop + i - top, kItemCol - 1);
    con.print(" " + item_text(items[std::size_t(i)]) + " ");
  }

  void draw_items() {
    Console& con = ui.con;
    const Palette& p = ui.pal;
    // Rows past the last item are not written: they show the box that draw has just painted.
    for (int i = top; i < std::min(count(), top + kListRows); ++i) draw_item(i);
    const bool only_parent =
        count() == 0 || (count() == 1 && items[0].kind == ChooserItem::Kind::parent);
    if (only_parent) {
      con.color(p.yellow, p.red);
      // Takes the first free row: under the parent entry, or at the top when there is none.
      con.locate(kListTop + count(), kItemCol);
      con.print("(ni dossier ni fichier .txt, .odt ou .docx)");
    }
    con.color(p.yellow, p.red);
    if (top > 0) {
      con.locate(kListTop, kMarkCol);
      con.print(std::string(1, kMoreAbove));
    }
    if (top + kListRows < count()) {
      con.locate(kListTop + kListRows - 1, kMarkCol);
      con.print(std::string(1, kMoreBelow));
    }
  }

  // The field shows the end of what is typed, the cursor after it.
  void draw_field() {
    Console& con = ui.con;
    std::string shown = typed;
    // From 60 characters on, only the last 59 are shown, which leaves the last column for the
    // cursor.
    if (shown.size() >= std::size_t(kFieldWidth))
      shown = shown.substr(shown.size() - std::size_t(kFieldWidth) + 1);
    shown.resize(kFieldWidth, ' ');
    con.color(ui.pal.black, ui.pal.grey);
    con.locate(kFieldRow, kFieldCol);
    con.print(shown);
  }

  void draw_legend() {
    Console& con = ui.con;
    con.color(ui.pal.grey, ui.pal.black);
    con.locate(kLegendRow, kLegendArrowsCol);
    con.print(std::string{24, ' ', 25, ' '} + enter_symbol());
    int col = kLegendFirstItemCol;
    for (const LegendItem& item : legend_items()) {
      con.locate(kLegendRow, col);
      // Measured after conversion, since "é" is two bytes in UTF-8 and one on screen.
      const std::string text = cp850::from_utf8(item.text);
      con.print(text);
      // Two blanks separate the items: the first, 16 characters from column 12, puts the second at
      // column 30. legend_key steps in the same way and must change with this.
      col += static_cast<int>(text.size()) + 2;
    }
  }

  void show_cursor() {
    // Same limit as draw_field: the cursor stops at the last column of the field.
    const int shown = std::min(static_cast<int>(typed.size()), kFieldWidth - 1);
    ui.con.locate(kFieldRow, kFieldCol + shown);
    ui.con.cursor_shape(6, 7);
    ui.con.show_cursor(true);
  }

  // --- Input ---

  // The key a click on row 23 stands for, or nothing.
  std::optional<Key> legend_key(int col) const {
    // The columns follow the string printed by draw_legend: up arrow, blank, down arrow, blank,
    // then the Enter sign.
    if (col == kLegendArrowsCol) return Key{keys::kUp, true};
    if (col == kLegendArrowsCol + 2) return Key{keys::kDown, true};
    if (col >= kLegendArrowsCol + 4 && col <= kLegendArrowsCol + 6) return Key{keys::kEnter, false};
    int at = kLegendFirstItemCol;
    for (const LegendItem& item : legend_items()) {
      const int len = static_cast<int>(cp850::from_utf8(item.text).size());
      if (col >= at && col < at + len) return Key{item.key, item.extended};
      at += len + 2;
    }
    return std::nullopt;
  }

  void move(int to) {
    if (count() == 0) return;
    // Wraps round both ends. The added count() is needed because % keeps the sign in C++: with 5
    // items, -1 gives -1 + 5 = 4, the last one.
    current = (to % count() + count()) % count();
    keep_in_view();
  }

  void page(int rows) {
    if (count() == 0) return;
    // Unlike move, stops at the ends; Home and End rely on it by asking for a jump as long as the
    // list.
    current = std::clamp(current + rows, 0, count() - 1);
    keep_in_view();
  }

  // The highlighted item opened: a folder listed, or the file chosen.
  std::optional<ChosenFile> open_item(int i) {
    const ChooserItem& item = items[std::size_t(i)];
    switch (item.kind) {
      case ChooserItem::Kind::parent:
        // The folder being left is highlighted in its parent, so going up and pressing Enter comes
        // back.
        go_to(folder.parent_path(), folder.filename().string());
        return std::nullopt;
      case ChooserItem::Kind::folder:
        // go_to replaces `items`, so `item` must not be used after this call; the path is built
        // before it.
        go_to(folder / item.name);
        return std::nullopt;
      case ChooserItem::Kind::file:
        break;
    }
    return ChosenFile{folder / item.name, item.shown};
  }

  // A folder is entered and a file is chosen. The extension filter applies to the list only, so a
  // file with another extension can be reached by typing.
  std::optional<ChosenFile> open_typed() {
    // The field holds CP850 as typed; paths are built from UTF-8.
    const fs::path path = typed_path(cp850::to_utf8(typed), folder, places.home);
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) {
      // The text is kept when the folder cannot be read, so it can be corrected.
      if (go_to(path)) typed.clear();
      return std::nullopt;
    }
    if (!ec && fs::exists(st)) return ChosenFile{path, shown_file_name(path.filename().string())};
    ui.con.beep();
    notice = ec.value() == ENAMETOOLONG ? "Un nom du chemin est trop long (255 octets au plus)."
                                        : "Introuvable : " + typed;
    return std::nullopt;
  }

  void type(uint8_t c) {
    // Measured in UTF-8, the form the path will have: an accented letter is one byte in `typed`
    // but counts as two here.
    if (cp850::to_utf8(typed + static_cast<char>(c)).size() > kPathMax) {
      ui.con.beep();
      notice = "Un chemin a au plus " + std::to_string(kPathMax) + " octets.";
      return;
    }
    typed += static_cast<char>(c);
  }

  // Drive A:, once a disk is there: the usual screen when it is not ready.
  void go_to_drive_a() {
    for (;;) {
      try {
        // Kept until go_to has read the folder. A RunError leads to the retry screen, which either
        // starts the loop again or gives up with the shown folder unchanged.
        const drive::Drive d(places.drive_a, ui.pf.sys);
        go_to(d.path());
        return;
      } catch (const RunError& e) {
        if (!retry_screen(ui, e.code)) return;
      }
    }
  }

  // What a key does; a chosen file ends the chooser.
  std::optional<ChosenFile> on_key(const Key& k, bool& leave) {
    // Extended keys act on the list and the places, and never touch the typed text or choose a
    // file.
    if (k.extended) {
      switch (k.code) {
        case keys::kUp:
          move(current - 1);
          break;
        case keys::kDown:
          move(current + 1);
          break;
        case keys::kPageUp:
          page(-kListRows);
          break;
        case keys::kPageDown:
          page(kListRows);
          break;
        case keys::kHome:
          page(-count());
          break;
        case keys::kEnd:
          page(count());
          break;
        case kF2:
          go_to(places.home);
          break;
        case kF3:
          go_to(places.data_dir);
          break;
        case kF4:
          go_to_drive_a();
          break;
        default:
          break;
      }
      return std::nullopt;
    }
    switch (k.code) {
      case keys::kEnter:
        // Typed text goes before the highlighted item.
        if (!typed.empty()) return open_typed();
        if (count() > 0) return open_item(current);
        ui.con.beep();
        break;
      case keys::kEscape:
        // Tested before the clear: a first Escape empties the field, and only one on an empty
        // field leaves.
        if (typed.empty()) leave = true;
        typed.clear();
        break;
      case keys::kBackspace:
        if (typed.empty()) ui.con.beep();
        if (!typed.empty()) typed.pop_back();
        break;
      default:
        // The codes from 128 up are accented letters and signs of CP850.
        if (k.code >= 32 && k.code <= 254 && k.code != 127)
          type(static_cast<uint8_t>(k.code));
        else
          ui.con.beep();
    }
    return std::nullopt;
  }

  std::optional<ChosenFile> on_click(const Click& c, bool& leave) {
    if (c.row == kLegendRow) {
      if (const std::optional<Key> k = legend_key(c.col)) {
        pause_for(ui, 0.2);
        return on_key(*k, leave);
      }
    } else if (c.row >= kListTop && c.row < kListTop + kListRows && c.col >= kItemCol - 1 &&
               c.col <= kItemCol + kItemWidth) {
      // The row is counted from the first item in view: with top 5, a click on row 8 is item 5 + 8
      // - 6 = 7. A row below the last item falls through to the beep.
      const int i = top + c.row - kListTop;
      if (i < count()) {
        current = i;
        // Shows the highlight during the pause, as the next full draw comes only after the item is
        // opened.
        draw_item(i);
        pause_for(ui, 0.3);
        return open_item(i);
      }
    } else if (c.col == kMarkCol && c.row == kListTop && top > 0) {
      page(-kListRows);
      return std::nullopt;
    } else if (c.col == kMarkCol && c.row == kListTop + kListRows - 1) {
      page(kListRows);
      return std::nullopt;
    }
    ui.con.beep();
    return std::nullopt;
  }

  std::optional<ChosenFile> run() {
    Console& con = ui.con;
    con.flush_input();
    for (;;) {
      draw();
      show_cursor();
      const auto e = con.wait_event(-1);
      if (!e || right_button_only(*e)) continue;
      // Cleared after the wait and before the handling, so a notice set by this event is on screen
      // at the next draw.
      notice.clear();
      bool leave = false;
      std::optional<ChosenFile> chosen =
          e->is_click() ? on_click(e->click, leave) : on_key(e->key, leave);
      // Leaving without a choice returns the empty optional.
      if (chosen || leave) {
        con.show_cursor(false);
        return chosen;
      }
    }
  }
};

}  // namespace

std::optional<ChosenFile> choose_import_file(Ui& ui, const ChooserPlaces& places) {
  FileChooser c{ui, places, {}, {}, 0, 0, {}, {}};
  // Falls back from home to the data directory, then to the root of its path, so that there is a
  // list to start from.
  if (!c.go_to(places.home) && !c.go_to(places.data_dir)) c.go_to(places.data_dir.root_path());
  // The failed attempts left a notice that the user did nothing to cause.
  c.notice.clear();
  return c.run();
}

}  // namespace lv::editor
