// SPDX-License-Identifier: MIT
#include "rf/files/printer_spool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rf/model/cp437.h"
#include "rf/model/notices.h"
#include "rf/model/numeric.h"

namespace rf {

namespace {

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int write_error(int e) { return (e == ENOSPC || e == EDQUOT || e == EFBIG) ? err::out_of_paper : err::device_io_error; }

// Tells the caller, every tenth of a second once the job has taken half a
// second, that printing goes on.
class Waiting {
 public:
  explicit Waiting(const SpoolOptions& o) : o_(o), start_(now()) {}
  void tick() {
    if (o_.waiting != nullptr && now() - start_ > 0.5) o_.waiting(o_.context);
  }

 private:
  const SpoolOptions& o_;
  double start_;
};

// The first line of what a command wrote on its standard error.
std::string first_line(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// Keys typed while a job was on its way are not meant for the error panel
// that follows: an "x" typed then must not end the program unseen.
void drop_typeahead() {
  if (::isatty(STDIN_FILENO)) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void print_to_file(const std::string& path, const std::string& bytes, const SpoolOptions& o) {
  const std::string dest = escaped(path);
  // Without O_NONBLOCK a FIFO that nobody reads would keep the program
  // waiting for ever in the open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    const int e = errno;
    raise_printer_fault(err::device_fault, dest, e == ENXIO ? "nothing reads from it" : std::strerror(e));
  }
  struct stat st {};
  ::fstat(fd, &st);
  // A job that fails leaves a spool file as it was: what it appended goes.
  const bool regular = S_ISREG(st.st_mode);
  const off_t old_length = st.st_size;
  auto fail = [&](int number, std::string reason) {
    if (regular) (void)!::ftruncate(fd, old_length);
    ::close(fd);
    raise_printer_fault(number, dest, std::move(reason));
  };
  Waiting waiting(o);
  std::size_t done = 0;
  double last_progress = now();
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      last_progress = now();
      continue;
    }
    const int e = errno;
    if (n < 0 && e == EINTR) continue;
    if (n < 0 && e != EAGAIN) fail(write_error(e), e == EPIPE ? "the reader went away" : std::strerror(e));
    // A FIFO or a device that takes its time.
    if (now() - last_progress > o.stall_seconds)
      fail(err::device_timeout,
           "takes nothing more (" + std::to_string(done) + " of " + std::to_string(bytes.size()) + " bytes)");
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 100);
    waiting.tick();
  }
  // A file system that reports a full disk only when the data goes out.
  if (regular && ::fsync(fd) != 0 && errno != EINVAL) fail(write_error(errno), std::strerror(errno));
  if (::close(fd) != 0 && regular) {
    const int e = errno;
    (void)!::truncate(path.c_str(), old_length);
    raise_printer_fault(write_error(e), dest, std::strerror(e));
  }
}

void print_to_command(const std::string& command, const std::string& bytes, const SpoolOptions& o) {
  const std::string dest = "|" + escaped(command);
  if (command.find_first_not_of(" \t") == std::string::npos)
    raise_printer_fault(err::device_fault, dest, "no command after the |");
  int job[2], errors[2];
  if (::pipe2(job, O_CLOEXEC) != 0) raise_printer_fault(err::device_fault, dest, std::strerror(errno));
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(job[0]);
    ::close(job[1]);
    raise_printer_fault(err::device_fault, dest, std::strerror(e));
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    for (const int fd : {job[0], job[1], errors[0], errors[1]}) ::close(fd);
    raise_printer_fault(err::device_fault, dest, std::strerror(e));
  }
  if (pid == 0) {
    ::dup2(job[0], STDIN_FILENO);
    // The job's command must not draw over the program's screen; what it
    // says on its error output becomes the reason of a fault.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Our copy of the reading end stays open until the command has ended, so
  // that what it left unread can be counted: a command that ends without
  // reading its job has not printed it.
  ::close(errors[1]);
  set_nonblocking(job[1]);
  set_nonblocking(errors[0]);
  Waiting waiting(o);
  std::string said;
  std::size_t done = 0;
  int status = 0;
  bool ended = false;
  double last_progress = now();
  int writing = job[1];
  while (!ended) {
    if (writing >= 0 && done < bytes.size()) {
      const ssize_t n = ::write(writing, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        last_progress = now();
      }
    }
    if (writing >= 0 && done == bytes.size()) {
      ::close(writing);  // the end of the job
      writing = -1;
    }
    char buf[512];
    ssize_t got = 0;
    while ((got = ::read(errors[0], buf, sizeof buf)) > 0)
      if (said.size() < 4096) said.append(buf, static_cast<std::size_t>(got));
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      ended = true;
      break;
    }
    if (now() - last_progress > o.stall_seconds) {
      ::kill(pid, SIGTERM);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (writing >= 0) ::close(writing);
      ::close(job[0]);
      ::close(errors[0]);
      raise_printer_fault(err::device_timeout, dest,
                          done < bytes.size() ? "takes nothing more of the job" : "does not end after the job");
    }
    pollfd p[2] = {{writing, POLLOUT, 0}, {errors[0], POLLIN, 0}};
    ::poll(p, 2, 100);
    waiting.tick();
  }
  int unread = 0;
  if (::ioctl(job[0], FIONREAD, &unread) != 0) unread = 0;
  if (writing >= 0) ::close(writing);
  ::close(job[0]);
  char buf[512];
  ssize_t got = 0;
  while ((got = ::read(errors[0], buf, sizeof buf)) > 0)
    if (said.size() < 4096) said.append(buf, static_cast<std::size_t>(got));
  ::close(errors[0]);

  const std::string line = first_line(said);
  auto with_said = [&line](std::string what) { return line.empty() ? what : what + ": " + escaped(line); };
  if (WIFSIGNALED(status))
    raise_printer_fault(err::device_io_error, dest, with_said("ended by signal " + std::to_string(WTERMSIG(status))));
  const int code = WEXITSTATUS(status);
  if (code == 127 || code == 126)
    raise_printer_fault(err::device_fault, dest, with_said(code == 127 ? "command not found" : "cannot run"));
  if (code != 0) raise_printer_fault(err::device_io_error, dest, with_said("exit status " + std::to_string(code)));
  if (done < bytes.size() || unread > 0) {
    const std::size_t taken = done - static_cast<std::size_t>(unread);
    raise_printer_fault(err::device_fault, dest,
                        taken == 0 ? "ended without reading the job"
                                   : "read only " + std::to_string(taken) + " of " + std::to_string(bytes.size()) +
                                         " bytes");
  }
}

}  // namespace

void raise_printer_fault(int number, std::string destination, std::string reason) {
  throw PrinterFault(number, std::move(destination), std::move(reason));
}

void spool_print_job(const std::string& cp437_text, const SpoolOptions& options) {
  const std::string bytes = cp437_to_utf8(cp437_text);
  const char* setting = std::getenv("RFDESK_PRINTER");
  const std::string dest = setting ? setting : "";
  try {
    if (dest.empty()) {
      print_to_file("printer.txt", bytes, options);
    } else if (dest.front() == '|') {
      print_to_command(dest.substr(1), bytes, options);
    } else {
      print_to_file(dest, bytes, options);
    }
  } catch (const PrinterFault&) {
    drop_typeahead();
    throw;
  }
}

}  // namespace rf
