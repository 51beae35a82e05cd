// SPDX-License-Identifier: MIT
// Start-up time of whole processes: each command is forked and executed in
// turn, RUNS rounds, its output to /dev/null, the time taken from fork to
// the parent's wait. Interleaving the commands keeps a slow spell of the
// machine from falling on one of them alone.
//   exec_loop RUNS LABEL COMMAND [ARGS...] [:: LABEL COMMAND [ARGS...]]...
// prints, for each command, "LABEL median_us min_us status".
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxCommands = 16 };

struct Command {
  const char* label;
  char** argv;
  double* us;
  int status;
};

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: exec_loop RUNS LABEL COMMAND [ARGS...] [:: LABEL COMMAND...]...\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  if (runs < 1) return 2;
  struct Command commands[kMaxCommands];
  int n = 0;
  for (int i = 2; i < argc && n < kMaxCommands;) {
    if (i + 1 >= argc) return 2;
    commands[n].label = argv[i];
    commands[n].argv = &argv[i + 1];
    commands[n].status = 0;
    commands[n].us = calloc((size_t)runs, sizeof(double));
    int j = i + 1;
    while (j < argc && strcmp(argv[j], "::") != 0) ++j;
    argv[j < argc ? j : argc] = NULL;
    ++n;
    i = j + 1;
  }
  const int devnull = open("/dev/null", O_RDWR);
  for (int r = 0; r < runs; ++r)
    for (int c = 0; c < n; ++c) {
      const double t0 = now_us();
      const pid_t pid = fork();
      if (pid == 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(commands[c].argv[0], commands[c].argv);
        _exit(127);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      commands[c].us[r] = now_us() - t0;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) commands[c].status = status;
    }
  for (int c = 0; c < n; ++c) {
    qsort(commands[c].us, (size_t)runs, sizeof(double), by_value);
    printf("%s %.1f %.1f %d\n", commands[c].label, commands[c].us[runs / 2], commands[c].us[0], commands[c].status);
  }
  return 0;
}
