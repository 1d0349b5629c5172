// The file chooser of "Importer": the folders and the importable files of a
// folder, folders first, each group in alphabetical order, chosen with the
// arrows, Enter or a click; the teacher's home folder, the data directory and
// drive A: one key away; a path may be typed instead.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui.h"

namespace lv::editor {

// One entry of a folder as the directory gives it: its name's bytes as they
// stand (not always UTF-8), and whether it is a folder (links followed).
struct FolderEntry {
  std::string name;
  bool folder = false;
};

struct ChooserItem {
  enum class Kind { parent, folder, file };
  Kind kind = Kind::file;
  std::string name;   // the bytes of the name, to open it by
  std::string shown;  // CP850, with "?" for what it cannot show
};

// A .txt, .odt or .docx file, in any case.
bool importable_file_name(std::string_view name);
// The name in CP850 for the screen: UTF-8 converted, a byte that is not UTF-8,
// a control character or a character CP850 lacks shown as "?".
std::string shown_file_name(std::string_view name);
// What the chooser lists of a folder's entries: the parent first (when there is
// one), then the folders, then the importable files, each group alphabetical
// (letters without their accents, small and capital alike); hidden entries
// (a name starting with ".") are left out.
std::vector<ChooserItem> chooser_items(const std::vector<FolderEntry>& entries, bool with_parent);
// The path a typed name stands for (UTF-8): "~" at its start is `home`, and a
// relative name is taken from `folder`.
std::filesystem::path typed_path(std::string_view typed, const std::filesystem::path& folder,
                                 const std::filesystem::path& home);

// Where the chooser may go besides the folders it lists.
struct ChooserPlaces {
  std::filesystem::path home;      // where it starts (F2)
  std::filesystem::path data_dir;  // F3
  std::filesystem::path drive_a;   // F4, after a check that a disk is there
};

struct ChosenFile {
  std::filesystem::path path;
  std::string shown;  // CP850, for the messages
};

// The chooser on the screen until a file is chosen, or nothing on Escape.
std::optional<ChosenFile> choose_import_file(Ui& ui, const ChooserPlaces& places);

}  // namespace lv::editor
