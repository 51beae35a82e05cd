// SPDX-License-Identifier: MIT
// What rfdesk keeps of the plotting: it starts without PLplot and its
// libraries, and a command line that asks for a plot is handed, whole, to
// the plotting program (rfdesk-plot), which is rfdesk with PLplot linked in.
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "rfdesk/device.h"
#include "rfdesk/output.h"
#include "rfdesk/plot.h"
#include "rfdesk/smith.h"

#ifndef RFDESK_PLOT_FOLDER
#define RFDESK_PLOT_FOLDER "../libexec/rfdesk"
#endif

namespace rfdesk {

std::vector<std::string>& terminal_pictures() {
  static std::vector<std::string> pictures;
  return pictures;
}

bool asks_for_plot(int argc, const char* const* argv) {
  for (int i = 1; i < argc && argv[i]; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == "--plot" || a.starts_with("--plot=")) return true;
  }
  return false;
}

std::vector<std::string> plot_program_places(const std::string& self) {
  const auto slash = self.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
  return {folder + "/" + kPlotProgram, folder + "/" RFDESK_PLOT_FOLDER "/" + kPlotProgram};
}

std::string plot_program() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  for (const std::string& p : plot_program_places(std::string(self, static_cast<std::size_t>(n))))
    if (access(p.c_str(), X_OK) == 0) return p;
  return {};
}

// Without the plotting program linked in, a plot cannot be drawn here: these
// stand in for its functions, which replace them in rfdesk-plot.
namespace {
[[noreturn]] void no_plotting() {
  throw FileError("cannot plot: " + std::string(kPlotProgram) + " is not installed beside rfdesk");
}
}  // namespace

[[gnu::weak]] void plot_response(const std::string&, const Network&, const std::vector<Response>&, double) {
  no_plotting();
}
[[gnu::weak]] void plot_smith(const std::string&, const Network&, const std::vector<Response>&) { no_plotting(); }
[[gnu::weak]] void plot_device_smith(const std::string&, const DeviceChart&) { no_plotting(); }

}  // namespace rfdesk
