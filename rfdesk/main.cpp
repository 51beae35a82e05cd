// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "commands.h"
#include "plot.h"

#if !defined(RFDESK_PLOTTING) || defined(RFDESK_SKIP_TEARDOWN)
#include <unistd.h>
#endif

int main(int argc, char** argv) {
#ifndef RFDESK_PLOTTING
  // A plot is drawn by the plotting program, handed the whole command line
  // before anything is written; rfdesk itself starts without PLplot.
  if (rfdesk::asks_for_plot(argc, argv)) {
    const std::string plotter = rfdesk::plot_program();
    if (!plotter.empty()) execv(plotter.c_str(), argv);
    std::fprintf(stderr, "rfdesk: cannot plot: %s %s\n", rfdesk::kPlotProgram,
                 plotter.empty() ? "is not installed beside rfdesk" : std::strerror(errno));
    return 3;
  }
#endif
  int status = rfdesk::rfdesk_main(argc, argv, std::cout, std::cerr);
  // The last of standard output goes out at its close: a failure there is
  // output lost too.
  // A standard output closed from the start (EBADF at the close) lost
  // nothing when nothing was written to it.
  errno = 0;
  bool lost = std::fflush(stdout) != 0;
  int e = errno;
  if (!lost && std::fclose(stdout) != 0 && errno != EBADF) lost = true, e = errno;
  if (lost) {
    if (status != 3) std::fprintf(stderr, "rfdesk: cannot write standard output: %s\n", std::strerror(e));
    status = 3;
  }
#ifdef RFDESK_SKIP_TEARDOWN
  // Everything is written: the static objects' teardown would only free
  // memory that the end of the process gives back anyway.
  _exit(status);
#else
  return status;
#endif
}
