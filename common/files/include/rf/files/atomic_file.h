// SPDX-License-Identifier: MIT
// A file replaced all at once: the bytes go to a private temporary beside the
// target, are synced, and are renamed over it by commit(). Until then the old
// file is untouched, and a failure anywhere leaves it as it was.
#pragma once

#include <string>
#include <string_view>

#include "rf/model/numeric.h"

namespace rf {

// A file that cannot be written: the console's error number (61 disk full,
// 64 bad name, 75 access, 76 no folder, 57 I/O) and the system's reason.
class FileWriteError : public RunError {
 public:
  FileWriteError(int number, std::string path, std::string reason);
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_, reason_;
};

class AtomicFile {
 public:
  // `path` as the file system names it. A symbolic link is followed to the
  // file it names, which is the one replaced (the link stays); a replaced
  // file keeps its mode and, where allowed, its group; a new one gets what
  // the umask allows. Raises FileWriteError.
  explicit AtomicFile(const std::string& path);
  ~AtomicFile();  // without commit(): the temporary is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(std::string_view bytes);  // raises FileWriteError
  // Flush, fsync, rename into place, sync the folder. Raises FileWriteError.
  void commit();

  // The file that is replaced once links are followed.
  const std::string& target() const { return target_; }

 private:
  void flush();
  void fail(int e);
  std::string shown_, target_, temp_;
  std::string pending_;
  int fd_ = -1;
};

// The whole of a file at once, through an AtomicFile.
void write_file_atomically(const std::string& path, std::string_view contents);

// The error number a failed system call on a file gives.
int file_error_number(int errno_value, int fallback);

}  // namespace rf
