// SPDX-License-Identifier: MIT
#include "rf/files/chain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "rf/model/program.h"

namespace rf {

namespace {

// Finds a program by name and passes control to it. chain_to first checks that find_program can
// locate it, so a missing program raises its error before any block is written. It then hands over
// the shared block and throws ChainRequest, so it never returns normally.
bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string own_folder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::optional<std::string> find_program(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (is_executable_file(name)) return name;
    return std::nullopt;
  }
  const std::string here = own_folder();
  // The folder of the running executable wins over PATH.
  if (!here.empty() && is_executable_file(here + "/" + name)) return here + "/" + name;
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "";
  std::size_t start = 0;
  // The <= lets a trailing colon count: "/bin:" gives "/bin", then an empty entry, which becomes
  // the current folder.
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    std::string d = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (d.empty()) d = ".";
    if (is_executable_file(d + "/" + name)) return d + "/" + name;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

void chain_to(const std::string& program, const SharedBlock& block) {
  if (!find_program(program)) raise_error(err::file_not_found);
  hand_over_shared_block(block);
  throw ChainRequest{program};
}

}  // namespace rf
