// SPDX-License-Identifier: MIT
#include "device_file.h"

#include "rf/model/cp437.h"
#include "rf/files/files.h"

namespace devfile {

namespace {

// Both files hold a few short lines; anything far larger is no such file.
constexpr std::size_t kMaxConfigFile = 64 * 1024;
constexpr std::size_t kMaxDeviceFile = 64 * 1024;

// A folder written in UTF-8, as the system's editors write it, is held as
// the code page 437 text it stands for, so that the name boundary turns it
// back into the same folder; bytes that are no UTF-8 are code page 437 already.
std::string held_folder(const std::string& prefix) {
  const std::string held = rf::utf8_to_cp437(prefix);
  return rf::cp437_to_utf8(held) == prefix ? held : prefix;
}

}  // namespace

std::string read_data_prefix() {
  rf::TextReader cfg(kConfigFile, kMaxConfigFile);
  return held_folder(cfg.read_text());
}

std::string data_prefix_from_text(std::string text) {
  rf::TextReader cfg = rf::TextReader::from_text(std::move(text));
  return cfg.read_text();
}

std::string device_file_name(const std::string& prefix, const std::string& typed_name) {
  return prefix + typed_name + ".DAT";
}

void write_device_file(const std::string& path, const DeviceRecord& record) {
  rf::TextWriter out(path);
  for (int i = 1; i < kFirstNumber; ++i) out.write_fields({record.text[static_cast<std::size_t>(i)]});
  for (int i = kFirstNumber; i <= kItems; ++i) out.write_fields({record.number[static_cast<std::size_t>(i)]});
  out.commit();
}

DeviceRecord read_device_file(const std::string& path) {
  rf::TextReader in(path, kMaxDeviceFile);
  DeviceRecord record;
  for (int i = 1; i < kFirstNumber; ++i) record.text[static_cast<std::size_t>(i)] = in.read_text();
  for (int i = kFirstNumber; i <= kItems; ++i) record.number[static_cast<std::size_t>(i)] = in.read_number();
  return record;
}

}  // namespace devfile
