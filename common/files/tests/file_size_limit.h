// SPDX-License-Identifier: MIT
// A full disk as a writer meets it: the work runs in a child process whose
// files cannot grow past a limit, so writes fail part way with EFBIG.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// The child's exit status (128 + the signal when one ended it).
inline int with_file_size_limit(rlim_t limit, const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(work());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
