#include "rf/printer_spool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "rf/cp437.h"
#include "rf/numeric.h"

namespace rf {

namespace {

int write_error(int e) { return (e == ENOSPC || e == EDQUOT || e == EFBIG) ? err::out_of_paper : err::device_io_error; }

bool write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void print_to_file(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) raise_error(err::device_fault);
  const bool ok = write_all(fd, bytes);
  const int e = errno;
  const bool closed = ::close(fd) == 0;
  if (!ok) raise_error(write_error(e));
  if (!closed) raise_error(write_error(errno));
}

void print_to_command(const std::string& command, const std::string& bytes) {
  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) raise_error(err::device_fault);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    raise_error(err::device_fault);
  }
  if (pid == 0) {
    ::dup2(pipefd[0], STDIN_FILENO);
    // The job's command must not draw over the program's screen.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipefd[0]);
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  const bool ok = write_all(pipefd[1], bytes);
  ::close(pipefd[1]);
  ::sigaction(SIGPIPE, &old, nullptr);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 126)
    raise_error(err::device_fault);
  if (!ok || WEXITSTATUS(status) != 0) raise_error(err::device_io_error);
}

}  // namespace

void spool_print_job(const std::string& cp437_text) {
  const std::string bytes = cp437_to_utf8(cp437_text);
  const char* setting = std::getenv("RFDESK_PRINTER");
  const std::string dest = setting ? setting : "";
  if (dest.empty()) {
    print_to_file("printer.txt", bytes);
  } else if (dest.front() == '|') {
    print_to_command(dest.substr(1), bytes);
  } else {
    print_to_file(dest, bytes);
  }
}

}  // namespace rf
