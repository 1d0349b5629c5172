// The teacher's commands' arguments: options from a table, operands, and the
// data directory they work in. Header-only: lv_settings links lv_common alone.
//
// A command lists its options once, e.g.
//   parse_arguments(argc, argv, {{"--help"}, {"--version"}, {"--data", true}, {"--csv", true}})
// and reads them back with has() and value(); an option taking a value is given
// as "--csv FILE" or "--csv=FILE", and "--" ends the options.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "suite/terminal_text.h"

namespace lv {

struct Option {
  std::string name;          // "--data", "-h"
  bool takes_value = false;  // "--data DIR"
};

struct Arguments {
  std::map<std::string, std::string> options;  // given options, with their values
  std::vector<std::string> operands;           // the rest, in order
  std::string error;                           // a usage error in French; empty when none

  bool has(const std::string& name) const { return options.count(name) != 0; }
  std::optional<std::string> value(const std::string& name) const {
    const auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
};

inline const Option* find_option(const std::vector<Option>& table, const std::string& name) {
  for (const Option& s : table)
    if (s.name == name) return &s;
  return nullptr;
}

inline Arguments parse_arguments(int argc, char** argv, const std::vector<Option>& table) {
  Arguments a;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      a.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const auto eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const Option* option = find_option(table, name);
    if (option == nullptr) {
      a.error = "option inconnue « " + arg + " »";
      return a;
    }
    if (!option->takes_value) {
      if (eq != std::string::npos) {
        a.error = "l'option " + name + " ne prend pas de valeur";
        return a;
      }
      a.options[name] = "";
    } else if (eq != std::string::npos) {
      a.options[name] = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      a.options[name] = argv[++i];
    } else {
      a.error = "l'option " + name + " demande une valeur";
      return a;
    }
    if (option->takes_value && a.options[name].empty()) {
      a.error = "l'option " + name + " demande une valeur non vide";
      return a;
    }
  }
  return a;
}

// The data directory of a command started from a terminal: --data DIR, else
// $LIVRALO_DATA, else the current directory.
inline std::filesystem::path data_directory(const Arguments& a) {
  if (const auto dir = a.value("--data")) return *dir;
  const char* env = std::getenv("LIVRALO_DATA");
  if (env != nullptr && *env != '\0') return env;
  return std::filesystem::current_path();
}

// The answer to --help or -h (the usage, on standard output) and to --version:
// the command's exit status, or nothing when neither was asked.
inline std::optional<int> help_or_version(const Arguments& a, const std::string& command,
                                          const std::string& usage, const std::string& version) {
  if (a.has("--help") || a.has("-h")) {
    say(std::cout, usage);
    return 0;
  }
  if (a.has("--version")) {
    std::cout << command << " " << version << "\n";
    return 0;
  }
  return std::nullopt;
}

}  // namespace lv
