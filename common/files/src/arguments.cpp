// SPDX-License-Identifier: MIT
#include "rf/files/arguments.h"

#include <cstdio>

#ifndef RF_VERSION
// Works out the reply to a program's command line and prints it. answer_arguments builds an exit
// status with the texts for standard output and standard error but prints nothing;
// handle_arguments prints them and returns the status. Without arguments the status stays empty,
// and handle_arguments returns nullopt having printed nothing.
#define RF_VERSION "unknown"
#endif

namespace rf {

namespace {

// An argument as it may be shown on a terminal: control bytes and DEL escaped.
std::string shown(const std::string& arg) {
  std::string s;
  for (const unsigned char c : arg) {
    // The backslash is escaped too, so a typed "\x1b" comes out as "\x5cx1b" and cannot pass for
    // an escaped ESC byte.
    if (c < 0x20 || c == 0x7f || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

std::string usage_line(const ProgramAbout& about) {
  return std::string("usage: ") + about.name + " [--help | --version]";
}

}  // namespace

const char* suite_version() { return RF_VERSION; }

ArgumentsAnswer answer_arguments(const ProgramAbout& about, const std::vector<std::string>& args) {
  if (args.empty()) return {};
  if (args.size() == 1 && args[0] == "--help") {
    const std::string name = about.name;
    return {0,
            usage_line(about) + "\n" + name + " " + about.summary +
                ".\nAn interactive program for an 80 x 25 text terminal; it takes no other argument.\n"
                "\n"
                "  --help     show this text and exit\n"
                "  --version  show the version and exit\n"
                "\n"
                "Keys, files and RFDESK_* settings: man " +
                name + "\n",
            {}};
  }
  if (args.size() == 1 && args[0] == "--version")
    return {0, std::string(about.name) + " (RF Desk) " + RF_VERSION + "\n", {}};
  // Stands only when every argument is a known option, as in "--help --version"; otherwise the
  // first unknown one is named.
  std::string what = "too many arguments";
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "--version") continue;
    what = "unknown argument '" + shown(arg) + "'";
    break;
  }
  return {2, {}, std::string(about.name) + ": " + what + "; " + usage_line(about) + "\n"};
}

std::optional<int> handle_arguments(const ProgramAbout& about, int argc, char** argv) {
  // Skips the program name; with argc 0 both offsets are 0, so the range is empty and argv is not
  // read.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const ArgumentsAnswer a = answer_arguments(about, args);
  if (!a.status) return std::nullopt;
  std::fputs(a.err.c_str(), stderr);
  std::fputs(a.out.c_str(), stdout);
  // A --help into a full disk or a closed pipe is a failure, not a success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 1;
  return a.status;
}

}  // namespace rf
