// SPDX-License-Identifier: MIT
#include "rf/files/shared_block.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "rf/files/files.h"
#include "rf/model/notices.h"

namespace rf {

namespace {

// Turns the block that one program leaves for the next into a file and back. A block is a fixed
// array of bytes, in which numbers lie as little-endian words, plus a map of texts that such words
// refer to by number. The encode and decode functions translate between it and the file's bytes;
// hand_over_shared_block writes that file, take_shared_block reads and removes it. Both find it
// through RFDESK_BLOCK, so begin_hand_over_session has to run before them to affect the path.
constexpr std::string_view kMagic = "RFBLOCK1";

void put_word(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller has checked that four bytes follow `at`, since indexing a view checks nothing. Bytes
// 01 02 00 00 give 513.
std::uint32_t get_word(std::string_view data, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(data[at + static_cast<std::size_t>(i)]);
  return v;
}

// Never gives 0, which decode_shared_block refuses as a reference. Normally the result is one past
// the largest key; once that key is UINT32_MAX, adding one would wrap to 0, so the ordered keys
// are walked to the first gap: 1, 2 and UINT32_MAX give 3.
std::uint32_t unused_reference(const std::map<std::uint32_t, std::string>& texts) {
  if (texts.empty()) return 1;
  const std::uint32_t last = texts.rbegin()->first;
  if (last != UINT32_MAX) return last + 1;
  std::uint32_t r = 1;
  for (const auto& [ref, text] : texts) {
    if (ref != r) break;
    ++r;
  }
  return r;
}

int error_for_errno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return err::path_not_found;
    case ENAMETOOLONG: return err::bad_file_name;
    default: return err::path_file_access_error;
  }
}

}  // namespace

std::uint32_t SharedBlock::word(std::size_t pos) const {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_.at(pos + static_cast<std::size_t>(i));
  return v;
}

void SharedBlock::set_word(std::size_t pos, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes_.at(pos + i) = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

std::string SharedBlock::text(std::size_t pos) const {
  const auto it = texts_.find(word(pos));
  return it == texts_.end() ? std::string() : it->second;
}

// Cuts the value to the limit that decode_shared_block enforces, or the whole file would be
// refused later. A reference already in use is kept and its text replaced, so two positions
// holding the same word both see the new text; otherwise the position gets a fresh reference.
void SharedBlock::set_text(std::size_t pos, std::string value) {
  if (value.size() > kMaxBlockTextLength) value.resize(kMaxBlockTextLength);
  std::uint32_t ref = word(pos);
  if (ref == 0 || texts_.find(ref) == texts_.end()) {
    ref = unused_reference(texts_);
    set_word(pos, ref);
  }
  texts_[ref] = std::move(value);
}

Single SharedBlock::single(std::size_t pos) const {
  const std::uint32_t w = word(pos);
  float f = 0;
  // Copies the bit pattern instead of converting the number: the word 0x3F800000 becomes 1.0, not
  // 1065353216.
  std::memcpy(&f, &w, sizeof f);
  // A pattern that is no finite real reads as 0, never as inf or NaN.
  if (!std::isfinite(f)) return Single();
  return Single(static_cast<double>(f));
}

void SharedBlock::set_single(std::size_t pos, Single value) {
  const float f = value.value();
  std::uint32_t w = 0;
  std::memcpy(&w, &f, sizeof w);
  set_word(pos, w);
}

std::string encode_shared_block(const SharedBlock& block) {
  std::string out(kMagic);
  out.append(reinterpret_cast<const char*>(block.bytes().data()), SharedBlock::kSize);
  put_word(out, static_cast<std::uint32_t>(block.texts().size()));
  // The map runs in ascending order of reference, which decode_shared_block requires.
  for (const auto& [ref, text] : block.texts()) {
    put_word(out, ref);
    put_word(out, static_cast<std::uint32_t>(text.size()));
    out += text;
  }
  return out;
}

std::optional<SharedBlock> decode_shared_block(std::string_view data) {
  if (data.size() > kMaxBlockFile) return std::nullopt;
  if (data.size() < kMagic.size() + SharedBlock::kSize + 4) return std::nullopt;
  if (data.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  SharedBlock block;
  std::size_t at = kMagic.size();
  std::memcpy(block.bytes().data(), data.data() + at, SharedBlock::kSize);
  at += SharedBlock::kSize;
  const std::uint32_t count = get_word(data, at);
  at += 4;
  if (count > kMaxBlockTexts) return std::nullopt;
  // Starting from 0 also refuses a reference of 0.
  std::uint32_t last = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // `at` never passes the end, so this subtraction cannot wrap.
    if (data.size() - at < 8) return std::nullopt;
    const std::uint32_t ref = get_word(data, at);
    const std::uint32_t len = get_word(data, at + 4);
    at += 8;
    // References ascend, so there is one encoded form for each block.
    if (ref <= last || len > kMaxBlockTextLength || data.size() - at < len) return std::nullopt;
    last = ref;
    block.texts().emplace(ref, std::string(data.substr(at, len)));
    at += len;
  }
  if (at != data.size()) return std::nullopt;
  return block;
}

std::string shared_block_path() {
  const char* env = std::getenv("RFDESK_BLOCK");
  if (env && *env) return env;
  return ".rfdesk-block";
}

namespace {

// Whether a file is there at all (a dangling link counts as there).
bool something_at(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Whether a file is a hand-over file: a regular file of at most the
// block's limit that starts with the magic (its contents may still be
// damaged). `data` gets its bytes, `why` the reason when it is not one.
bool is_hand_over_file(const std::string& path, std::string& data, std::string& why) {
  try {
    data = read_regular_file(path, kMaxBlockFile);
  } catch (const RunError&) {
    why = "is not a regular file of at most " + std::to_string(kMaxBlockFile) + " bytes";
    return false;
  }
  // A file shorter than the magic compares unequal and is refused here too.
  if (data.compare(0, kMagic.size(), kMagic) != 0) {
    why = "does not start with " + std::string(kMagic) + ", so it is no hand-over block";
    return false;
  }
  return true;
}

}  // namespace

TakenBlock take_shared_block() {
  const std::string path = shared_block_path();
  if (!something_at(path)) return {};
  std::string data, why;
  if (!is_hand_over_file(path, data, why)) {
    // RFDESK_BLOCK may name a file of the user's by mistake: never remove it.
    add_notice("RFDESK_BLOCK: " + escaped(path) + " " + why + "; left alone, starting with an empty block");
    return {};
  }
  ::unlink(path.c_str());
  auto block = decode_shared_block(data);
  // The file is already gone here, so damaged contents behind a good magic are dropped without a
  // notice and are not met again at the next start.
  if (!block) return {};
  return {std::move(*block), true};
}

void begin_hand_over_session() {
  const char* env = std::getenv("RFDESK_BLOCK");
  // A name inherited from the environment is kept, so that a program started by this one shares
  // its file.
  if (env && *env) return;
  const std::string own = ".rfdesk-block-" + std::to_string(::getpid());
  ::setenv("RFDESK_BLOCK", own.c_str(), 1);
}

void hand_over_shared_block(const SharedBlock& block) {
  namespace fs = std::filesystem;
  const fs::path target(shared_block_path());
  std::string old, why;
  if (something_at(target.string()) && !is_hand_over_file(target.string(), old, why)) {
    add_notice("RFDESK_BLOCK: " + escaped(target.string()) + " " + why + "; not replaced");
    raise_error(err::path_file_access_error);
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary lies beside the target because rename cannot cross file systems. For a target of
  // /tmp/block the template is /tmp/.block.XXXXXX; mkstemp fills in the X's, hence the writable
  // copy.
  std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) raise_error(error_for_errno(errno));
  const std::string data = encode_shared_block(block);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  // The data reaches the disk before the rename, so a crash does not leave the target's name on a
  // half-written block.
  const bool ok = done == data.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(name.data(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(name.data());
    raise_error(e == ENOSPC ? 61 : error_for_errno(e));
  }
}

}  // namespace rf
