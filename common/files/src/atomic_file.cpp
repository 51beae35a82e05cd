// SPDX-License-Identifier: MIT
#include "rf/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace rf {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// The file a name stands for once symbolic links are followed, so that
// writing through a link replaces the file it points to and the link stays.
// A dangling link names the file it would create.
std::string final_target(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::error_code ec;
    const fs::path link = fs::read_symlink(at, ec);
    if (ec) return at;
    at = link.is_absolute() ? link.string() : (fs::path(at).parent_path() / link).string();
  }
  throw FileWriteError(err::path_file_access_error, path, std::strerror(ELOOP));
}

mode_t current_umask() {
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int file_error_number(int e, int fallback) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return err::path_not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return err::path_file_access_error;
    case ENAMETOOLONG: return err::bad_file_name;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 61;  // disk full
    default: return fallback;
  }
}

FileWriteError::FileWriteError(int number, std::string path, std::string reason)
    : RunError(number), path_(std::move(path)), reason_(std::move(reason)) {}

AtomicFile::AtomicFile(const std::string& path) : shown_(path) {
  target_ = final_target(path);
  const std::string dir = folder_of(target_);
  std::error_code ec;
  if (!dir.empty() && !fs::is_directory(dir, ec)) throw FileWriteError(err::path_not_found, shown_, std::strerror(ENOENT));
  struct stat old {};
  const bool replacing = ::stat(target_.c_str(), &old) == 0;
  // Only a regular file is replaced: a device or a FIFO named by mistake
  // would otherwise become a plain file.
  if (replacing && !S_ISREG(old.st_mode))
    throw FileWriteError(err::path_file_access_error, shown_,
                         S_ISDIR(old.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  const std::string name = target_.substr(dir.size());
  std::string tmpl = dir + "." + name + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  fd_ = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int e = errno;
    throw FileWriteError(file_error_number(e, err::path_file_access_error), shown_, std::strerror(e));
  }
  temp_ = buf.data();
  // The temporary becomes the file: a replaced one keeps its mode (and its
  // group where we may), a new one gets what the umask allows.
  if (replacing) {
    if (old.st_gid != ::getgid()) (void)!::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    (void)!::fchmod(fd_, old.st_mode & 07777);
  } else {
    (void)!::fchmod(fd_, 0666 & ~current_umask());
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

void AtomicFile::fail(int e) {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
  }
  throw FileWriteError(file_error_number(e, err::device_io_error), shown_, std::strerror(e));
}

void AtomicFile::flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  pending_.clear();
}

void AtomicFile::write(std::string_view bytes) {
  if (fd_ < 0) throw FileWriteError(err::device_io_error, shown_, "already closed");
  pending_.append(bytes);
  if (pending_.size() >= kChunk) flush();
}

void AtomicFile::commit() {
  if (fd_ < 0) throw FileWriteError(err::device_io_error, shown_, "already closed");
  flush();
  if (::fsync(fd_) != 0) fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp_.c_str());
    throw FileWriteError(file_error_number(e, err::device_io_error), shown_, std::strerror(e));
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp_.c_str());
    throw FileWriteError(file_error_number(e, err::device_io_error), shown_, std::strerror(e));
  }
  // The rename itself lasts once the folder is synced; a folder that cannot
  // be opened for that does not undo a rename already made.
  const std::string dir = folder_of(target_);
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

void write_file_atomically(const std::string& path, std::string_view contents) {
  AtomicFile f(path);
  f.write(contents);
  f.commit();
}

}  // namespace rf
