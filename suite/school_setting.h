// The school's own setting for the computers (/etc/livralo.conf), read when the
// suite starts from an icon, where no current directory says where the classes
// are. Lines "key=value"; "#" starts a comment:
//   dossier=/srv/livralo   the data directory of every account
//   classe=CM1             the class the pupils' icon opens
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace lv {

inline constexpr const char* kSchoolSettingFile = "/etc/livralo.conf";

struct SchoolSetting {
  std::filesystem::path data_dir;  // empty: not set
  std::string class_name;          // capitals; empty: not set
};

// Pure reader. Unknown keys are passed over; a class name that is not 1 to 8
// letters or digits is RunError err::kSettingsUnreadable.
SchoolSetting parse_school_setting(std::string_view text);

// The file named by $LIVRALO_CONF, else /etc/livralo.conf; none gives an empty
// setting. One that cannot be read is RunError.
std::filesystem::path school_setting_file();
SchoolSetting load_school_setting();

// The data directory of a start from an icon: the school's setting, else
// $LIVRALO_DATA, else the user's own ($XDG_DATA_HOME/livralo, by default
// ~/.local/share/livralo), made when missing.
std::filesystem::path icon_data_directory(const SchoolSetting& school);

}  // namespace lv
